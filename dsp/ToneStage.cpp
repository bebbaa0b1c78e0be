#include "dsp/ToneStage.h"

#include "dsp/FilterPair.h"
#include "dsp/Lanes.h"

namespace dsp {
namespace {

constexpr int kToneSlot[kNumToneFilters] = {kSlotBand1750, kSlotBand13200, kSlotBand672,
                                            kSlotBand9000, kSlotBand275,   kSlotHighPass20};

} // namespace

ToneState::ToneState()
{
  for (int k = 0; k < kNumToneFilters; ++k)
    z1[k][0] = z1[k][1] = z2[k][0] = z2[k][1] = kTiny;
}

void ToneState::Reset()
{
  for (int s = 0; s < 2; ++s)
  {
    t1[s] = t2[s] = s1[s] = t3[s] = 0.0;
    for (int k = 0; k < kNumToneFilters; ++k)
      z1[k][s] = z2[k][s] = 0.0;
  }
}

void ToneState::Clear(int s, double prevLowPassValue)
{
  s1[s] = 0.0;
  s2[s] = 0.0;
  prevLowPass[s] = prevLowPassValue;
}

void ToneConstants::Set(int s, const StripConstants& sc)
{
  depth[s] = sc.depth;
  wetFade[s] = sc.wetFade;
  dryGain[s] = sc.dryGain;
  accentAmount[s] = sc.accentAmount;
}

void RunToneStagePair(ToneState& st, const FilterBank& bank, const BlockConstants& bc, const ToneConstants& tc,
                      const double (*inScaled)[2], double (*work)[2], const double (*dry)[2],
                      const double (*envelope)[2], int count, LaneMask runs)
{
  PairBiquad filter[kNumToneFilters] = {
    {PairCoefs(bank.slot[kToneSlot[0]]), Pair::Load(st.z1[0]), Pair::Load(st.z2[0])},
    {PairCoefs(bank.slot[kToneSlot[1]]), Pair::Load(st.z1[1]), Pair::Load(st.z2[1])},
    {PairCoefs(bank.slot[kToneSlot[2]]), Pair::Load(st.z1[2]), Pair::Load(st.z2[2])},
    {PairCoefs(bank.slot[kToneSlot[3]]), Pair::Load(st.z1[3]), Pair::Load(st.z2[3])},
    {PairCoefs(bank.slot[kToneSlot[4]]), Pair::Load(st.z1[4]), Pair::Load(st.z2[4])},
    {PairCoefs(bank.slot[kToneSlot[5]]), Pair::Load(st.z1[5]), Pair::Load(st.z2[5])}};
  const Pair dep = Pair::Load(tc.depth);
  const Pair wetFade = Pair::Load(tc.wetFade);
  const Pair dryGain = Pair::Load(tc.dryGain);
  const Pair accentAmount = Pair::Load(tc.accentAmount);
  const Pair g(bc.g.k);
  const Pair gComplement(bc.g.complement);
  const Pair slowCoef(bc.slow.k);
  const Pair slowCoefComplement(bc.slow.complement);
  Pair t1 = Pair::Load(st.t1), prevLowPass = Pair::Load(st.prevLowPass), t2 = Pair::Load(st.t2);
  Pair s1 = Pair::Load(st.s1), s2 = Pair::Load(st.s2), t3 = Pair::Load(st.t3);
  for (int i = 0; i < count; ++i)
  {
    const Pair in = Pair::Load(inScaled[i]);
    const Pair wet = Pair::Load(work[i]);
    // Reconstruction of the input from the band-filtered difference to the wet signal.
    const Pair e = in - wet;
    const Pair y2 = filter[kToneBand1750](e);
    const Pair y3 = filter[kToneBand13200](e);
    const Pair y4 = filter[kToneBand672](e);
    const Pair y5 = filter[kToneBand9000](e);
    const Pair y7 = filter[kToneBand275](e);
    const Pair rec = in - (y3 + y4 * dep + y5 + y7 + y2) * 0.5;

    const Pair b = SmoothClamped(dep * Pair::Load(envelope[i]));
    Pair out = ((1.0 - b) * wet + b * rec) * wetFade;
    out = out + dryGain * Pair::Load(dry[i]);

    // Accent: a share of the second difference of the low-passed output.
    const Pair pl = prevLowPass;
    t1 = OnePole(g, gComplement, out, t1);
    prevLowPass = t1;
    const Pair lt = out - pl;
    const Pair lu = t2;
    t2 = Flush(gComplement * lu + g * lt);
    out = out + accentAmount * (lt - (lt + lu) / 2.0);

    // Slow stage: changes of the long-term average, above 20 Hz, fed back by the envelope blend.
    s1 = slowCoef * out + slowCoefComplement * s1;
    const Pair l = s1 - s2 * s1;
    s2 = Flush(ParabolicSine(slowCoef * Abs(s1) + slowCoefComplement * s2));
    const Pair y6 = filter[kToneHighPass20](l);
    t3 = OnePole(bc.slow3, y6, t3);
    (out + b * t3).StoreTo(work[i]);
  }
  for (int k = 0; k < kNumToneFilters; ++k)
  {
    StoreLanes(filter[k].z1, st.z1[k], runs);
    StoreLanes(filter[k].z2, st.z2[k], runs);
  }
  StoreLanes(t1, st.t1, runs);
  StoreLanes(prevLowPass, st.prevLowPass, runs);
  StoreLanes(t2, st.t2, runs);
  StoreLanes(s1, st.s1, runs);
  StoreLanes(s2, st.s2, runs);
  StoreLanes(t3, st.t3, runs);
}

} // namespace dsp
