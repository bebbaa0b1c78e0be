// SPDX-License-Identifier: GPL-3.0-or-later
#include "plugin/Comparison.h"

#include "framework/plug/IPluginBase.h"
#include "plugin/Parameters.h"

Comparison::Comparison()
{
  // Every entry starts uncaptured, so a slot's first visit takes the live values instead of
  // restoring anything.
  for (auto& slot : mCompareSlots)
    slot.fill(kUncaptured);
}

bool Comparison::IsCompared(int paramIdx)
{
  return paramIdx >= 0 && paramIdx < kNumParams && paramIdx != kDelta && paramIdx != kPluginScale &&
         paramIdx != kComparisonSlot;
}

void Comparison::Swap(IPluginBase& plug, int newSlot)
{
  if (newSlot < 0 || newSlot >= kNumSlots)
    return;
  for (int i = 0; i < kNumParams; ++i)
  {
    if (!IsCompared(i))
      continue;
    IParam* param = plug.GetParam(i);
    const double live = param->Value();
    // The live value is stored in the slot being left before the new slot is read, so swapping to
    // the current slot leaves every value as it was.
    mCompareSlots[mCurrentSlot][i] = live;
    double x = mCompareSlots[newSlot][i];
    if (x == kUncaptured)
    {
      mCompareSlots[newSlot][i] = live;
      x = live;
    }
    param->Set(x);
  }
  mCurrentSlot = newSlot;
  plug.SendCurrentParamValuesFromDelegate();
}

void Comparison::Copy(IPluginBase& plug, int src, int dst)
{
  if (src < 0 || src >= kNumSlots || dst < 0 || dst >= kNumSlots)
    return;
  for (int i = 0; i < kNumParams; ++i)
  {
    if (!IsCompared(i))
      continue;
    IParam* param = plug.GetParam(i);
    double value = mCompareSlots[src][i];
    // A current slot's stored entries can lag behind the live values, so a current source reads
    // the parameters: copying A to B while A is live gives B the live values.
    if (src == mCurrentSlot || value == kUncaptured)
      value = param->Value();
    mCompareSlots[dst][i] = value;
    if (dst == mCurrentSlot)
      param->Set(value);
  }
  plug.SendCurrentParamValuesFromDelegate();
}
