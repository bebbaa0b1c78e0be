#include "framework/lv2/LV2ParamPorts.h"

#include <bit>
#include <cstdint>

#include "framework/plug/IPluginBase.h"

namespace
{
bool Same(float a, float b) { return a == b || std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
} // namespace

LV2ParamPorts::LV2ParamPorts(const IPluginBase& plug)
  : mPorts(static_cast<size_t>(plug.NParams()), nullptr)
  , mApplied(static_cast<size_t>(plug.NParams()))
  , mRestored(static_cast<size_t>(plug.NParams()), 0.0f)
{
  for (int i = 0; i < plug.NParams(); ++i)
    mApplied[i].store(static_cast<float>(plug.GetParam(i)->Value()), std::memory_order_relaxed);
}

bool LV2ParamPorts::Differs(int paramIdx) const
{
  const float* port = mPorts[paramIdx];
  return port && !Same(*port, TakenPortValue(paramIdx));
}

bool LV2ParamPorts::HasChanges() const
{
  for (int i = 0; i < static_cast<int>(mPorts.size()); ++i)
  {
    if (Differs(i))
      return true;
  }
  return false;
}

void LV2ParamPorts::ApplyChanges(IPluginBase& plug)
{
  bool applied = false;
  for (int i = 0; i < static_cast<int>(mPorts.size()); ++i)
  {
    if (!Differs(i))
      continue;
    const float value = *mPorts[i];
    mApplied[i].store(value, std::memory_order_relaxed);
    if (mRestoredStand && Same(value, mRestored[i]))
      continue;
    plug.GetParam(i)->Set(static_cast<double>(value));
    plug.OnParamChange(i, kHost);
    applied = true;
  }
  if (applied)
    mRestoredStand = false;
}

void LV2ParamPorts::TakeRestoredValues(const IPluginBase& plug)
{
  for (int i = 0; i < plug.NParams(); ++i)
  {
    mRestored[i] = static_cast<float>(plug.GetParam(i)->Value());
  }
  mRestoredStand = true;
}
