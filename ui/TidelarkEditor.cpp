// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TidelarkEditor.h"

#include "framework/graphics/IGEditorDelegate.h"
#include "framework/graphics/IGraphics.h"
#include "plugin/Tidelark.h"
#include "resources/TidelarkResources.h"
#include "ui/EditorLayout.h"
#include "ui/EditorStyles.h"

void InstallTidelarkEditor(Tidelark& plug)
{
  IGEditorDelegate& editor = InstallGraphicsEditor(plug);
  // The plug-in is captured by reference, and "Plugin Scale" is read each time the factory builds
  // a context, so a context built after the value changed uses the new scale.
  editor.SetGraphicsFactory([&plug](IGEditorDelegate& delegate) {
    const float scale = static_cast<float>(plug.Value(kPluginScale));
    auto g = MakeGraphics(delegate, kEditorWidth, kEditorHeight, kEditorFps, scale);
    g->SetResourceTable(TidelarkResources());
    return g;
  });
  // The layout fills whichever context the factory built.
  editor.SetLayoutFunction([&plug](IGraphics& g) { LayoutTidelarkEditor(g, plug); });
}
