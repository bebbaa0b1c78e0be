// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/controls/IVRadioButtonControl.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/IGraphics.h"

IVRadioButtonControl::IVRadioButtonControl(const IRECT& bounds, int paramIdx, const std::vector<std::string>& options,
                                           const char* label, const IVStyle& style, EVShape shape,
                                           EDirection direction, float buttonSize)
  : IControl(bounds, paramIdx), IVectorBase(style), mOptions(options), mDirection(direction), mButtonSize(buttonSize)
{
  // An empty option list gets one empty option, so NOptions is at least 1.
  if (mOptions.empty())
    mOptions.emplace_back("");
  // Double clicks count as single clicks, so quick repeated clicks each pick an option.
  mDblAsSingleClick = true;
  mWantsKeyFocus = true;
  AttachIControl(this, label);
  SetShape(shape);
  OnResize();
}

void IVRadioButtonControl::OnResize() { mClickArea = MakeRects(mRECT); }

int IVRadioButtonControl::GetSelectedIdx() const
{
  const int n = NOptions();
  // With one option, or a value that is NaN or infinite, option 0 is selected.
  if (n <= 1 || !std::isfinite(GetValue()))
    return 0;
  // Worked example: with 3 options and value 0.5, lround(0.5 * 2) = 1 selects the middle option;
  // clamping keeps out-of-range values on the first or last option.
  return std::clamp(static_cast<int>(std::lround(GetValue() * (n - 1))), 0, n - 1);
}

IRECT IVRadioButtonControl::GetOptionRect(int idx) const
{
  return mClickArea.SubRect(idx, NOptions(), mDirection == EDirection::Horizontal);
}

void IVRadioButtonControl::OnMouseDown(float x, float y, const IMouseMod&)
{
  const int n = NOptions();
  for (int i = 0; i < n; ++i)
  {
    if (GetOptionRect(i).Contains(x, y))
    {
      // Option i maps to i / (n - 1); with 3 options, the last one gives a value of 1.0.
      SetValue(n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0);
      SetDirty(true);
      return;
    }
  }
}

bool IVRadioButtonControl::OnFocusKeyDown(const IKeyPress& key)
{
  if (!IsClickKey(key))
    return IControl::OnFocusKeyDown(key);
  const int n = NOptions();
  // A click key advances one option and wraps: with 3 options, index 2 goes back to 0. With a
  // single option the key is taken but nothing changes.
  if (n > 1)
    SetValueFromUserInput(static_cast<double>((GetSelectedIdx() + 1) % n) / static_cast<double>(n - 1));
  return true;
}

void IVRadioButtonControl::Draw(IGraphics& g)
{
  DrawBackground(g, mRECT);
  DrawLabel(g);
  const int selected = GetSelectedIdx();
  for (int i = 0; i < NOptions(); ++i)
  {
    const IRECT part = GetOptionRect(i);
    // Each button is a square of mButtonSize at the left of its part, centred vertically, and the
    // text begins half a button after it.
    const IRECT button = IRECT::MakeXYWH(part.L, part.MH() - 0.5f * mButtonSize, mButtonSize, mButtonSize);
    DrawPressableShape(g, mShape, button, i == selected, false, IsDisabled());
    const IRECT textRect(button.R + 0.5f * mButtonSize, part.T, part.R, part.B);
    g.DrawText(mStyle.valueText.WithAlign(EAlign::Near).WithVAlign(EVAlign::Middle), mOptions[static_cast<size_t>(i)],
               textRect);
  }
}
