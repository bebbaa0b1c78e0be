// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/lv2/LV2ParamPorts.h"

#include <bit>
#include <cstdint>

#include "framework/plug/IPluginBase.h"

namespace
{
// Same as a number or same bits: +0 and -0 match through ==, and a NaN matches itself only through
// its bits.
bool Same(float a, float b) { return a == b || std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
} // namespace

// mRead starts each parameter on its own mSeen entry, so it reads as unmoved until Connect gives
// it a host buffer. The vectors are never resized afterwards, which keeps those pointers valid.
LV2ParamPorts::LV2ParamPorts(const IPluginBase& plug)
  : mPorts(static_cast<size_t>(plug.NParams()), nullptr)
  , mApplied(static_cast<size_t>(plug.NParams()))
  , mSeen(static_cast<size_t>(plug.NParams()), 0.0f)
  , mRead(static_cast<size_t>(plug.NParams()), nullptr)
  , mRestored(static_cast<size_t>(plug.NParams()), 0.0f)
{
  for (int i = 0; i < plug.NParams(); ++i)
  {
    const float value = static_cast<float>(plug.GetParam(i)->Value());
    mApplied[i].store(value, std::memory_order_relaxed);
    mSeen[i] = value;
    mRead[i] = &mSeen[i];
  }
}

bool LV2ParamPorts::Differs(int paramIdx) const
{
  const float* port = mPorts[paramIdx];
  return port && !Same(*port, TakenPortValue(paramIdx));
}

// ORs together the XOR of each watched value with its last-seen bits. Any nonzero result means
// some port moved, found without a branch per port.
bool LV2ParamPorts::AnyPortMoved() const
{
  uint32_t moved = 0;
#pragma GCC unroll 8
  for (size_t i = 0; i < mRead.size(); ++i)
    moved |= std::bit_cast<uint32_t>(*mRead[i]) ^ std::bit_cast<uint32_t>(mSeen[i]);
  return moved != 0;
}

// When a port's bits moved but Same still holds (for example +0 to -0), mSeen takes the new bits.
// This lets the branch-free check settle again on the next call.
bool LV2ParamPorts::HasChanges()
{
  if (!AnyPortMoved())
    return false;
  bool changed = false;
  for (int i = 0; i < static_cast<int>(mPorts.size()); ++i)
  {
    if (Differs(i))
      changed = true;
    else if (mPorts[i])
      mSeen[i] = *mPorts[i]; // moved to a value that is the same as the one taken (+0 and -0)
  }
  return changed;
}

void LV2ParamPorts::ApplyChanges(IPluginBase& plug)
{
  bool applied = false;
  for (int i = 0; i < static_cast<int>(mPorts.size()); ++i)
  {
    if (!Differs(i))
      continue;
    const float value = *mPorts[i];
    // The port's value is recorded as taken even when the restore stands, so it is neither seen as
    // moved nor applied again later.
    mApplied[i].store(value, std::memory_order_relaxed);
    mSeen[i] = value;
    if (mRestoredStand && Same(value, mRestored[i]))
      continue;
    plug.GetParam(i)->Set(static_cast<double>(value));
    plug.OnParamChange(i, kHost);
    applied = true;
  }
  // The first real host change ends the restore's stand for every port, not just the one that
  // changed.
  if (applied)
    mRestoredStand = false;
}

// Values are narrowed to float so they compare exactly with what a host writes into its float
// ports.
void LV2ParamPorts::TakeRestoredValues(const IPluginBase& plug)
{
  for (int i = 0; i < plug.NParams(); ++i)
  {
    mRestored[i] = static_cast<float>(plug.GetParam(i)->Value());
  }
  mRestoredStand = true;
}
