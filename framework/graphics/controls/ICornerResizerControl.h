// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The corner handle that zooms the whole editor: dragging it scales the draw scale by how far the
// pointer moved from the window's origin relative to where the drag started (the larger of the two
// directions), within the context's scale limits. In size mode it changes the size in points instead;
// the layout is not run again (layoutOnResize is accepted for the callers' sake).

#include "framework/graphics/IColor.h"
#include "framework/graphics/IControl.h"

enum class EUIResizerMode;

class ICornerResizerControl : public IControl
{
public:
  ICornerResizerControl(const IRECT& bounds, EUIResizerMode mode, bool layoutOnResize, const IColor& color,
                        const IColor& mouseOverColor, const IColor& dragColor);

  void Draw(IGraphics& g) override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  // Stays in the bottom-right corner when the editor's size changes.
  void OnRescale() override;

private:
  EUIResizerMode mMode;
  IColor mColor;
  IColor mMouseOverColor;
  IColor mDragColor;
  float mInsetR = 0.f;
  float mInsetB = 0.f;
  // The pointer in pixels at the press, and the scale and size then.
  float mDownPixelX = 0.f;
  float mDownPixelY = 0.f;
  float mDownScale = 1.f;
  int mDownWidth = 0;
  int mDownHeight = 0;
};
