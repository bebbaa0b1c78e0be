// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parameters' stored values as the engine's block snapshot reads them: switches and list
// entries truncated toward zero and read as what they mean, gains from dB, percentages as fractions.

#include <cmath>
#include <optional>

#include "dsp/BlockParams.h"

namespace hostvalue {

// A switch or list entry: the stored value truncated toward zero.
inline int Entry(double v) { return static_cast<int>(v); }
// A switch that is on at 1.
inline bool On(double v) { return Entry(v) == 1; }
// "Power" and "Bypass", read inverted as int(1 - value): on (processing) when that is 0.
inline bool InvertedOn(double v) { return static_cast<int>(1.0 - v) == 0; }
// dB to linear factor, 10^(dB/20).
inline double DbToGain(double db) { return std::exp(db * dsp::kDbToGain); }
// A level given in dB below full scale (threshold, level calibration) as a linear factor.
inline double BelowFullScaleGain(double db) { return std::exp(-db * dsp::kDbToGain); }
inline double Fraction(double percent) { return percent / 100.0; }

// "Sync Release": entries 1 to 6 ("1/1" to "1/32") are note values of a 4/4 bar, 4 beats halved
// per entry; "BUS" (0) and values outside the list synchronise nothing.
inline std::optional<double> SyncNoteBeats(double v)
{
  constexpr double kBeats[] = {4.0, 2.0, 1.0, 0.5, 0.25, 0.125};
  const int entry = Entry(v);
  if (entry < 1 || entry > 6)
    return std::nullopt;
  return kBeats[entry - 1];
}

// "Sidechain Input": "ch 1", "ch 2", "ext 1", "ext 2"; a value outside the list reads the strip's
// own channel.
inline dsp::EKeySource KeySource(double v)
{
  constexpr dsp::EKeySource kSources[] = {dsp::EKeySource::kChannel1, dsp::EKeySource::kChannel2,
                                          dsp::EKeySource::kExt1, dsp::EKeySource::kExt2};
  const int entry = Entry(v);
  if (entry < 0 || entry > 3)
    return dsp::EKeySource::kOwnChannel;
  return kSources[entry];
}

} // namespace hostvalue
