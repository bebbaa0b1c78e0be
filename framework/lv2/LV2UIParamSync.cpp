// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/lv2/LV2UIParamSync.h"

#include <bit>
#include <cstdint>

#include "framework/plug/IPlugAPIBase.h"

namespace
{
// Equal values match by `==`, so +0 and -0 count as the same. Identical bit patterns also match,
// so a NaN matches itself.
bool Same(float a, float b) { return a == b || std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// Ports carry floats, so every comparison with a port value is made at float precision.
float PortValue(const IPlugAPIBase& plug, int paramIdx) { return static_cast<float>(plug.GetParam(paramIdx)->Value()); }
} // namespace

LV2UIParamSync::LV2UIParamSync(IPlugAPIBase& plug, LV2UI_Write_Function write, LV2UI_Controller controller,
                               const LV2UI_Touch* touch, std::span<const float> portValues)
  : mPlug(plug)
  , mWrite(write)
  , mController(controller)
  , mTouch(touch)
  , mPortValues(static_cast<size_t>(plug.NParams()), 0.0f)
  , mGestureDepth(static_cast<size_t>(plug.NParams()), 0)
{
  // portValues is used only when it has exactly one value per parameter. Any other size, including
  // the empty default, falls back to the object's own values.
  for (int i = 0; i < plug.NParams(); ++i)
    mPortValues[i] = portValues.size() == mPortValues.size() ? portValues[i] : PortValue(plug, i);
}

void LV2UIParamSync::FromHost(int paramIdx, float value)
{
  if (paramIdx < 0 || paramIdx >= mPlug.NParams())
    return;
  // Tested before the stored port value is overwritten, so a host echoing the value the user
  // interface last wrote is recognised.
  const bool known = Same(value, mPortValues[paramIdx]);
  mPortValues[paramIdx] = value;
  // Hosts echo the user interface's own writes, possibly late within a drag: the gesture's
  // latest value stands (and is written again on the next flush).
  if (known || mGestureDepth[paramIdx] > 0 || Same(value, PortValue(mPlug, paramIdx)))
    return;
  IParam* param = mPlug.GetParam(paramIdx);
  // Set constrains the value. If the result differs from the port's value, for example after
  // stepping, the next Flush writes the constrained value back to the port.
  param->Set(static_cast<double>(value));
  mPlug.SendParameterValueFromDelegate(paramIdx, param->Value(), false);
  mPlug.OnParamChange(paramIdx, kHost);
}

void LV2UIParamSync::Gesture(int paramIdx, bool begin)
{
  if (paramIdx < 0 || paramIdx >= mPlug.NParams())
    return;
  int& depth = mGestureDepth[paramIdx];
  if (begin)
  {
    // Gestures nest, so touch is grabbed only by the first begin and released only by the matching
    // last end.
    if (depth++ == 0 && mTouch)
      mTouch->touch(mTouch->handle, static_cast<uint32_t>(paramIdx), true);
    return;
  }
  // An end that has no open begin is ignored.
  if (depth == 0)
    return;
  if (--depth == 0)
  {
    // Flushing before the release puts the gesture's last value inside the touch. The flush covers
    // every parameter, not only this one.
    Flush();
    if (mTouch)
      mTouch->touch(mTouch->handle, static_cast<uint32_t>(paramIdx), false);
  }
}

void LV2UIParamSync::Flush()
{
  for (int i = 0; i < mPlug.NParams(); ++i)
  {
    // A parameter is written only when its value as a float differs from the port, so a double
    // that rounds to the same float is not sent again.
    if (!Same(PortValue(mPlug, i), mPortValues[i]))
      Write(i);
  }
}

void LV2UIParamSync::Write(int paramIdx)
{
  const float value = PortValue(mPlug, paramIdx);
  // The value is recorded before it is written, so the host's echo of it reads as known in
  // FromHost.
  mPortValues[paramIdx] = value;
  // Protocol 0: a float for a control port.
  mWrite(mController, static_cast<uint32_t>(paramIdx), sizeof(float), 0, &value);
}
