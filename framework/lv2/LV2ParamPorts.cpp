#include "framework/lv2/LV2ParamPorts.h"

#include <bit>
#include <cstdint>

#include "framework/plug/IPluginBase.h"

LV2ParamPorts::LV2ParamPorts(const IPluginBase& plug)
  : mPorts(static_cast<size_t>(plug.NParams()), nullptr)
  , mApplied(static_cast<size_t>(plug.NParams()), 0.0f)
{
  TakeParamsAsApplied(plug);
}

bool LV2ParamPorts::Differs(int paramIdx) const
{
  const float* port = mPorts[paramIdx];
  if (!port)
    return false;
  const float value = *port;
  const float applied = mApplied[paramIdx];
  return value != applied && std::bit_cast<uint32_t>(value) != std::bit_cast<uint32_t>(applied);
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
  for (int i = 0; i < static_cast<int>(mPorts.size()); ++i)
  {
    if (!Differs(i))
      continue;
    const float value = *mPorts[i];
    mApplied[i] = value;
    plug.GetParam(i)->Set(static_cast<double>(value));
    plug.OnParamChange(i, kHost);
  }
}

void LV2ParamPorts::AdoptPortValues()
{
  for (size_t i = 0; i < mPorts.size(); ++i)
  {
    if (mPorts[i])
      mApplied[i] = *mPorts[i];
  }
}

void LV2ParamPorts::TakeParamsAsApplied(const IPluginBase& plug)
{
  for (int i = 0; i < plug.NParams(); ++i)
    mApplied[i] = static_cast<float>(plug.GetParam(i)->Value());
}
