#pragma once
// Stands at the preset browser's place in the top bar until the browser is built: it holds the
// browser's bounds and style, draws nothing over the artwork's dark panel and takes no clicks.

#include "framework/graphics/IControl.h"
#include "framework/graphics/IVStyle.h"

class PresetBrowserPlaceholder : public IControl
{
public:
  PresetBrowserPlaceholder(const IRECT& bounds, const IVStyle& style) : IControl(bounds), mStyle(style)
  {
    SetIgnoreMouse(true);
  }

  void Draw(IGraphics&) override {}
  const IVStyle& GetStyle() const { return mStyle; }

private:
  IVStyle mStyle;
};
