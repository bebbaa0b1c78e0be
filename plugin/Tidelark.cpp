// SPDX-License-Identifier: GPL-3.0-or-later
#include "plugin/Tidelark.h"

#include "plugin/FactoryPresets.h"
#include "plugin/ParameterTable.h"

const IPlugConfig& TidelarkConfig()
{
  static const IPlugConfig config = {
    .nParams = kNumParams,
    .nPresets = kNumPresets,
    .channelIOStr = "1-1 1.1-1 1.2-1 1.2-2 2.1-1 2.1-2 2-2 2.2-2",
    .pluginName = "KVT Tidelark v1.3",
    .productName = "KVT Tidelark v1.3",
    .mfrName = "Quillmere",
    .vendorVersion = 0x00010308,
    .uniqueID = FourCharCode("KVTi"),
    .mfrID = FourCharCode("QLMR"),
    .latency = 0,
    .plugDoesMidiIn = false,
    .plugDoesMidiOut = false,
    .plugDoesMPE = false,
    .plugDoesChunks = false,
    .plugType = kPlugTypeEffect,
    .plugHasUI = true,
    .plugWidth = 899,
    .plugHeight = 500,
    .plugMinWidth = 899,
    .plugMaxWidth = 2697,
    .plugMinHeight = 500,
    .plugMaxHeight = 1500,
    .plugHostResize = false,
    .bundleID = "",
    .appGroupID = "",
    .minSampleRateHz = dsp::kMinSampleRateHz,
  };
  return config;
}

Tidelark::Tidelark(const TidelarkHooks& hooks)
  : IPlugAPIBase(TidelarkConfig()) // 1. framework base: parameters, preset slots, timer
  , IPlugProcessor(TidelarkConfig().channelIOStr) // channels: as many as its largest configuration
{
  // 2. The engine's members and tables and the current A/B slot (0) are set by their
  //    member initialisers; 5. so are the per-channel arrays and the A/B storage.
  DeclareParameters(*this);       // 3.
  MakeDefaultFactoryPreset(*this); // 4.
  MakeOtherFactoryPresets(*this);  // 6.
  if (hooks.applyStartupUserPreset) // 7.
    hooks.applyStartupUserPreset(*this);
  if (hooks.installEditor) // 8.
    hooks.installEditor(*this);
}

Tidelark::~Tidelark() = default;
