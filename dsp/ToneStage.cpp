#include "dsp/ToneStage.h"

#include <cmath>

namespace dsp {

double RunToneStage(ToneState& st, FilterStates& z, const FilterBank& bank, const BlockConstants& bc,
                    const StripConstants& sc, double inScaled, double wet, double dry, double envelope)
{
  const double dep = sc.depth;
  // Reconstruction of the input from the band-filtered difference to the wet signal.
  const double e = inScaled - wet;
  const double y2 = z.Run(bank.slot[kSlotBand1750], kSlotBand1750, e);
  const double y3 = z.Run(bank.slot[kSlotBand13200], kSlotBand13200, e);
  const double y4 = z.Run(bank.slot[kSlotBand672], kSlotBand672, e);
  const double y5 = z.Run(bank.slot[kSlotBand9000], kSlotBand9000, e);
  const double y7 = z.Run(bank.slot[kSlotBand275], kSlotBand275, e);
  const double rec = inScaled - (y3 + y4 * dep + y5 + y7 + y2) * 0.5;

  const double b = SmoothClamped(dep * envelope);
  double work = ((1.0 - b) * wet + b * rec) * sc.wetFade;
  work = work + sc.dryGain * dry;

  // Accent: a share of the second difference of the low-passed output.
  const double pl = st.prevLowPass;
  st.t1 = OnePole(bc.g, bc.gComplement, work, st.t1);
  st.prevLowPass = st.t1;
  const double lt = work - pl;
  const double lu = st.t2;
  st.t2 = Flush(bc.gComplement * lu + bc.g * lt);
  work = work + sc.accentAmount * (lt - (lt + lu) / 2.0);

  // Slow stage: changes of the long-term average, above 20 Hz, fed back by the envelope blend.
  st.s1 = bc.slowCoef * work + bc.slowCoefComplement * st.s1;
  const double l = st.s1 - st.s2 * st.s1;
  st.s2 = bc.slowCoef * std::fabs(st.s1) + bc.slowCoefComplement * st.s2;
  st.s2 = Flush(ParabolicSine(st.s2));
  const double y6 = z.Run(bank.slot[kSlotHighPass20], kSlotHighPass20, l);
  st.t3 = OnePole(bc.slow3, y6, st.t3);
  return work + b * st.t3;
}

} // namespace dsp
