// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/plug/IPlugAPIBase.h"

IPlugAPIBase::IPlugAPIBase(const IPlugConfig& config)
  : IPluginBase(config)
{
}

IPlugAPIBase::~IPlugAPIBase() = default;

void IPlugAPIBase::SetParameterValue(int paramIdx, double normalizedValue)
{
  // An index outside the parameter list is ignored, with nothing stored, told to the host or
  // announced.
  if (paramIdx < 0 || paramIdx >= NParams())
    return;
  IParam* param = GetParam(paramIdx);
  param->SetNormalized(normalizedValue);
  // The host is told the normalized value read back after storing, not the argument as passed.
  if (mHostLink)
    mHostLink->ParamChanged(paramIdx, param->GetNormalized());
  OnParamChange(paramIdx, kUI);
}

void IPlugAPIBase::OnTimerTick()
{
  ParamChange change;
  // Empties the whole queue each tick, before OnIdle runs.
  while (mParamChangesForEditor.Pop(change))
    SendParameterValueFromDelegate(change.paramIdx, change.value, false);
  OnIdle();
}
