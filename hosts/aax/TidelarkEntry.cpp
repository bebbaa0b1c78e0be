// SPDX-License-Identifier: GPL-3.0-or-later
// What the host layer needs from Tidelark: its configuration, its description extras and
// the factory that the creation routine calls under the creation lock.

#include "framework/aax/AAXApi.h"
#include "framework/aax/AAXPlugFactory.h"
#include "plugin/Tidelark.h"
#include "presets/UserPresetStore.h"

const IPlugConfig& GetPlugConfig() { return TidelarkConfig(); }

const AAXPlugInfo& GetAAXPlugInfo()
{
  static const AAXPlugInfo info = {
    .names = "Tidelark\nRIDA",
    .category = kAAXCategoryDynamics,
    .effectID = "com.Quillmere.aax.Tidelark",
    .manufacturerName = "QLMR",
    .plugInTypeCodes = {FourCharCode("IEF1"), FourCharCode("IEF2")},
    .audioSuiteTypeCodes = {FourCharCode("IEA1"), FourCharCode("IEA2")},
  };
  return info;
}

AAXPlugObject MakePlug()
{
  TidelarkHooks hooks;
  hooks.applyStartupUserPreset = ApplyStartupUserPreset;
  auto* plug = new Tidelark(hooks);
  return {std::unique_ptr<IPlugAPIBase>(plug), plug};
}
