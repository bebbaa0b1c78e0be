// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hands the gain-reduction values to the editor's meters and readouts on every user-interface tick,
// as 16-byte one-channel records sent straight to their controls: the engine's own, or those an
// editor whose object hears no audio shows in their place (the host's output ports in LV2). The one
// thread that publishes sends each record as it is made, so no record ever waits: a queue per
// control tag would be empty again after every record (LV2 publishes after every run).

#include <array>
#include <cstdint>

class IEditorDelegate;
namespace dsp
{
class Engine;
}

enum ECtrlTags
{
  kCtrlTagVUMeterL = 0,
  kCtrlTagVUMeterR,
  kCtrlTagReductionTextL,
  kCtrlTagReductionTextR,
  kCtrlTagPresetBrowser, // the preset browser: the recalled preset slot (one int32) when it changes
  kNumCtrlTags
};

// The one-channel float record a meter control reads: 16 bytes, little-endian.
struct MeterRecord
{
  int32_t ctrlTag;
  int32_t nChans;
  int32_t chanOffset;
  float value;
};
static_assert(sizeof(MeterRecord) == 16);

// Each strip's gain reduction as the editor shows it: in dB for the readout, and as the needle's
// position on the meter's scale (0 at rest, 1 at full deflection).
struct GainReduction
{
  std::array<double, 2> db;
  std::array<double, 2> position;

  static GainReduction FromEngine(const dsp::Engine& engine);
  // The needle placed on the scale from the dB value, as the engine places it.
  static GainReduction FromDb(const std::array<double, 2>& db);
};

class MeterPublisher
{
public:
  // User-interface thread: per strip, the dB readout's record, then the needle's.
  void Publish(IEditorDelegate& delegate, const GainReduction& reduction);
};
