// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A choice among options, each an equal part of the clickable area laid out horizontally or
// vertically: a button (circle or square of buttonSize) and the option's text. A click on a part
// picks that option: value index / (options - 1). With the keyboard focus, Space and Return pick
// the next option (wrapping round) and the arrows step through them without wrapping.

#include <string>
#include <vector>

#include "framework/graphics/IVectorBase.h"
#include "framework/graphics/controls/IKnobControlBase.h"

class IVRadioButtonControl : public IControl, public IVectorBase
{
public:
  IVRadioButtonControl(const IRECT& bounds, int paramIdx, const std::vector<std::string>& options,
                       const char* label = "", const IVStyle& style = kDefaultStyle,
                       EVShape shape = EVShape::Ellipse, EDirection direction = EDirection::Vertical,
                       float buttonSize = 10.f);

  void Draw(IGraphics& g) override;
  void OnResize() override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  bool OnFocusKeyDown(const IKeyPress& key) override;

  int NOptions() const { return static_cast<int>(mOptions.size()); }
  // The option the value selects, and the part of the bounds option i takes.
  int GetSelectedIdx() const;
  IRECT GetOptionRect(int idx) const;

private:
  std::vector<std::string> mOptions;
  EDirection mDirection;
  float mButtonSize;
  IRECT mClickArea;
};
