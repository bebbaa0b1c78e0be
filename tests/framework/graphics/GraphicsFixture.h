// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A test plug-in with an open 200 x 100 editor on a clock the test moves, and helpers that
// play the mouse and keyboard on it.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/graphics/IGEditorDelegate.h"
#include "framework/graphics/IGraphics.h"
#include "tests/framework/graphics/GraphicsTestSupport.h"

class GraphicsFixture : public ::testing::Test
{
protected:
  GraphicsFixture()
  {
    delegate.SetGraphicsFactory([](IGEditorDelegate& d) { return MakeGraphics(d, 200, 100, 60, 1.f); });
    g = delegate.OpenEditor();
    g->SetClock([this] { return nowMs; });
    g->SetURLOpener([this](const char* url) {
      openedURLs.emplace_back(url);
      return true;
    });
  }

  template <class T>
  T* Attach(T* control, int tag = kNoTag, const char* group = "")
  {
    g->AttachControl(control, tag, group);
    return control;
  }
  // Attaches, then sends every parameter's current value as opening the editor does.
  template <class T>
  T* AttachBound(T* control)
  {
    Attach(control);
    plug.SendCurrentParamValuesFromDelegate();
    return control;
  }

  void Click(float x, float y, IMouseMod mod = {.L = true})
  {
    g->OnMouseDown(x, y, mod);
    g->OnMouseUp(x, y, mod);
  }
  void DblClick(float x, float y)
  {
    g->OnMouseDblClick(x, y, {.L = true});
    g->OnMouseUp(x, y, {.L = true});
  }
  // A press at (x, y), a vertical move of dy points in steps of one point, and a release.
  void DragY(float x, float y, float dy, IMouseMod mod = {.L = true})
  {
    g->OnMouseDown(x, y, mod);
    const float step = dy > 0.f ? 1.f : -1.f;
    float moved = 0.f;
    while (std::fabs(moved) < std::fabs(dy))
    {
      moved += step;
      g->OnMouseDrag(x, y + moved, 0.f, step, mod);
    }
    g->OnMouseUp(x, y + moved, mod);
  }
  bool Key(int vk, const char* text = "", bool shift = false) { return g->OnKeyDown(0.f, 0.f, IKeyPress(vk, text, shift)); }
  void AdvanceMs(double ms)
  {
    nowMs += ms;
    g->Frame();
  }
  double Value(int paramIdx) const { return plug.GetParam(paramIdx)->Value(); }

  TestPlug plug;
  IGEditorDelegate delegate{plug};
  IGraphics* g = nullptr;
  double nowMs = 1000.0;
  std::vector<std::string> openedURLs;
};
