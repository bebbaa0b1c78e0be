#include "framework/graphics/controls/ICaptionControl.h"

#include "framework/graphics/IGraphics.h"
#include "framework/plug/IParam.h"

ICaptionControl::ICaptionControl(const IRECT& bounds, int paramIdx, const IText& text, const IColor& bgColor,
                                 bool showParamLabel)
  : ITextControl(bounds, "", text, bgColor), mShowParamLabel(showParamLabel)
{
  SetParamIdx(paramIdx);
  mIgnoreMouse = false;
  mDblAsSingleClick = true;
}

std::string ICaptionControl::GetCaptionStr() const
{
  const IParam* param = GetParam();
  if (!param)
    return "";
  std::string s = param->GetDisplay();
  if (mShowParamLabel && param->GetLabel()[0] != '\0')
    s += std::string(" ") + param->GetLabel();
  return s;
}

void ICaptionControl::SetValueFromDelegate(double value, int valIdx)
{
  IControl::SetValueFromDelegate(value, valIdx);
  // A display text may change without the normalized value changing; compare what is shown.
  const std::string s = GetCaptionStr();
  if (s != mStr)
  {
    mStr = s;
    SetDirty(false);
    FitDrawRectToText();
  }
}

void ICaptionControl::Draw(IGraphics& g)
{
  mStr = GetCaptionStr();
  ITextControl::Draw(g);
}

void ICaptionControl::OnMouseDown(float, float, const IMouseMod& mod)
{
  if (mod.L || mod.R)
    PromptUserInput(mRECT);
}
