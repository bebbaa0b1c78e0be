#pragma once
// Last part of an active strip: envelope-driven blend with a band-filtered
// reconstruction ("Temph"), wet fade, dry mix, high-frequency accent and slow stage.

#include "dsp/BlockConstants.h"
#include "dsp/FilterBank.h"

namespace dsp {

struct ToneState
{
  double t1 = kTiny;          // one-pole low-pass of the output
  double prevLowPass = kTiny; // t1 of the previous sample
  double t2 = 0.0;            // one-pole low-pass of the accent signal
  double s1 = 0.0;            // slow signed average
  double s2 = 0.0;            // slow magnitude average, stored after the parabolic sine
  double t3 = kTiny;          // low-pass of the slow component

  void Reset() { t1 = t2 = s1 = t3 = 0.0; }
};

// Returns the strip's output from its input level, the wet signal, the dry signal and the envelope.
double RunToneStage(ToneState& st, FilterStates& z, const FilterBank& bank, const BlockConstants& bc,
                    const StripConstants& sc, double inScaled, double wet, double dry, double envelope);

} // namespace dsp
