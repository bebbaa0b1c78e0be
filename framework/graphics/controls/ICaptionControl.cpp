// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/controls/ICaptionControl.h"

#include <string_view>

#include "framework/graphics/IGraphics.h"
#include "framework/plug/IParam.h"

// The base gets an empty string; mStr is filled from the parameter on each draw and on each
// delegate update.
ICaptionControl::ICaptionControl(const IRECT& bounds, int paramIdx, const IText& text, const IColor& bgColor,
                                 bool showParamLabel)
  : ITextControl(bounds, "", text, bgColor), mShowParamLabel(showParamLabel)
{
  SetParamIdx(paramIdx);
  // Cleared so clicks reach this control's OnMouseDown.
  mIgnoreMouse = false;
  mDblAsSingleClick = true;
  mWantsKeyFocus = true;
}

std::string ICaptionControl::GetCaptionStr() const
{
  const IParam* param = GetParam();
  // Without a parameter the caption is empty.
  if (!param)
    return "";
  // Display "12.5" with label "dB" gives "12.5 dB"; display "-inf dB" stays as it is.
  std::string s = param->GetDisplay();
  const std::string_view label = param->GetLabel();
  // A display text that already carries the unit ("-inf dB") shows it once.
  if (mShowParamLabel && !label.empty() && !std::string_view(s).ends_with(label))
    s.append(" ").append(label);
  return s;
}

void ICaptionControl::SetValueFromDelegate(double value, int valIdx)
{
  IControl::SetValueFromDelegate(value, valIdx);
  // A display text may change without the normalized value changing; compare what is shown.
  const std::string s = GetCaptionStr();
  // Only a changed text redraws the control and refits its drawing rectangle; updates that show
  // the same text leave it alone.
  if (s != mStr)
  {
    mStr = s;
    SetDirty(false);
    FitDrawRectToText();
  }
}

void ICaptionControl::Draw(IGraphics& g)
{
  // Refreshed on every draw as well, so the text follows the parameter even without a delegate
  // update.
  mStr = GetCaptionStr();
  ITextControl::Draw(g);
}

void ICaptionControl::OnMouseDown(float, float, const IMouseMod& mod)
{
  // A press with neither the left nor the right button asks for nothing.
  if (mod.L || mod.R)
    PromptUserInput(mRECT);
}

bool ICaptionControl::OnFocusKeyDown(const IKeyPress& key)
{
  if (!IsClickKey(key))
    return ITextControl::OnFocusKeyDown(key);
  PromptUserInput(mRECT);
  return true;
}
