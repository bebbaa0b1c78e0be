// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/StageScheduler.h"

#include "dsp/Lanes.h"
#include "dsp/SubSteps.h"

namespace dsp {
namespace {

// With few sub-steps a frame's library calls are better taken in one group, with the next frame's sines.
template <int N>
constexpr bool kFramesAhead = N <= 4;

// The detectors at N sub-steps. A frame's sine arguments depend only on its input and draws: frame i
// stages them in the buffers [i & 1], so one frame's can be staged ahead of the frame before it.
template <int N>
void DetectorPass(DetectorState& kept, const CompressorSettings& cs, const FilterBank& bank, const BlockConstants& bc,
                  const DetectorIO& io, int count, LaneMask runs)
{
  const DetectorKernel<N> kernel(cs, bank, bc, io.restarts);
  DetectorStateOf<Pair> st = LoadState(kept);
  const auto* const detectorInput = io.input.at;
  const auto* const crossfadeJitter = io.crossfadeJitter.at;
  const auto* const envelopeJitter = io.envelopeJitter.at;
  auto* const envelope = io.envelope.at;
  PairBuffer prevSines[2], curSines[2];
  auto stageSines = [&](int i) {
    kernel.StageSines(st, Pair::Load(detectorInput[i]), crossfadeJitter[i], prevSines[i & 1], curSines[i & 1]);
  };
  // Frame i's sines of sub-step k. At sub-step 0 the previous frame's weight is exactly +0, so that
  // argument is +-0 (or a NaN from a non-finite input), whose sine is the argument itself: that call
  // is left out.
  auto takeSines = [&](int i, int k) {
    if (k > 0)
      prevSines[i & 1].SinAt(k);
    curSines[i & 1].SinAt(k);
  };
  auto detectorStep = [&](int i, int k) { return kernel.DetectorStep(st, prevSines[i & 1][k], curSines[i & 1][k]); };

  if constexpr (kFramesAhead<N>)
  {
    // Few sub-steps: the next frame's sines are taken together with this frame's logarithms, so the
    // states live across one group of library calls per frame instead of two.
    if (count > 0)
    {
      stageSines(0);
      for (int k = 0; k < N; ++k)
        takeSines(0, k);
    }
    for (int i = 0; i < count; ++i)
    {
      Pair sum = 0.0;
      for (int k = 0; k < N; ++k)
        sum += detectorStep(i, k);
      EnvelopeLevels levels;
      kernel.StageLogs(st, sum, envelopeJitter[i], levels);
      if (i + 1 < count)
        stageSines(i + 1);
      levels.logs.Log(N);
      if (i + 1 < count)
        for (int k = 0; k < N; ++k)
          takeSines(i + 1, k);
      sum = kTiny;
      for (int k = 0; k < N; ++k)
        sum += kernel.EnvelopeStep(st, levels, envelopeJitter[i], k);
      kernel.EndFrame(st, sum).StoreTo(envelope[i]);
    }
  }
  else
  {
    // Many sub-steps: each sub-step's filters run while the next sub-step's sines are taken, and each
    // sub-step's envelope while the next sub-step's logarithm is taken.
    for (int i = 0; i < count; ++i)
    {
      stageSines(i);
      takeSines(i, 0);
      Pair sum = 0.0;
      for (int k = 0; k < N; ++k)
      {
        if (k + 1 < N)
          takeSines(i, k + 1);
        sum += detectorStep(i, k);
      }
      EnvelopeLevels levels;
      kernel.StageLogs(st, sum, envelopeJitter[i], levels);
      levels.logs.LogAt(0);
      sum = kTiny;
      for (int k = 0; k < N; ++k)
      {
        if (k + 1 < N)
          levels.logs.LogAt(k + 1);
        sum += kernel.EnvelopeStep(st, levels, envelopeJitter[i], k);
      }
      kernel.EndFrame(st, sum).StoreTo(envelope[i]);
    }
  }
  StoreState(st, kept, runs);
}

template <int N>
void GainComputerPass(GainComputerState& kept, const CompressorSettings& cs, const BlockConstants& bc,
                      const GainComputerIO& io, int count, LaneMask runs)
{
  const GainComputerKernel<N> kernel(cs, bc);
  GainComputerStateOf<Pair> st = LoadState(kept);
  for (int i = 0; i < count; ++i)
    kernel.Frame(st, Pair::Load(io.envelope.at[i]), io.jitter.at[i]).StoreTo(io.gain.at[i]);
  StoreState(st, kept, runs);
}

template <int N>
void WetStagePass(WetState& kept, const WetSettings& ws, const BlockConstants& bc, const WetIO& io, int count,
                  LaneMask runs)
{
  const WetKernel<N> kernel(ws, bc, runs);
  WetStateOf<Pair> st = LoadState(kept);
  for (int i = 0; i < count; ++i)
    kernel.Frame(st, Pair::Load(io.compressed.at[i]), Pair::Load(io.removed.at[i]), io.jitter.at[i])
      .StoreTo(io.wet.at[i]);
  StoreState(st, kept, runs);
}

// The dry stages at N sub-steps: each frame's follower, then its sines in one group, then its accumulators.
template <int N>
void DryStagePass(DryState& kept, const DrySettings& ds, const FilterBank& bank, const BlockConstants& bc,
                  const DryIO& io, int count, LaneMask runs)
{
  const DryKernel<N> kernel(ds, bank, bc);
  DryStateOf<Pair> st = LoadState(kept);
  for (int i = 0; i < count; ++i)
  {
    const Pair key = Pair::Load(io.keyMix.at[i]);
    PairBuffer sines;
    kernel.StageSines(st, key, io.jitter.at[i], sines);
    sines.Sin(N);
    kernel.EndFrame(st, key, sines).StoreTo(io.dry.at[i]);
  }
  StoreState(st, kept, runs);
}

// The clippers at N sub-steps: each frame's soft-path arguments, its sines in one group, then both
// paths. Kept out of line: inlined into the dispatch over the counts it runs about 15 % slower with
// two sub-steps.
template <int N>
[[gnu::noinline]] void ClipperPass(ClipperState& kept, const ClipperSettings& cs, const BlockConstants& bc,
                                   const ClipperIO& io, int count)
{
  ClipperKernel<N> kernel(cs, bc);
  ClipperStateOf<Pair> st = LoadState(kept);
  for (int i = 0; i < count; ++i)
  {
    PairBuffer sines;
    kernel.StageSines(st, Pair::Load(io.output.at[i]), io.jitter[i], sines);
    sines.Sin(N);
    kernel.EndFrame(st, io.jitter[i], sines).StoreTo(io.output.at[i]);
  }
  StoreState(st, kept, {true, true});
}

} // namespace

void RunDetectorPair(DetectorState& st, const CompressorSettings& cs, const FilterBank& bank, const BlockConstants& bc,
                     const DetectorIO& io, int count, LaneMask runs)
{
  WithSubSteps(bc.subSteps, [&]<int N>() { DetectorPass<N>(st, cs, bank, bc, io, count, runs); });
}

void RunGainComputerPair(GainComputerState& st, const CompressorSettings& cs, const BlockConstants& bc,
                         const GainComputerIO& io, int count, LaneMask runs)
{
  WithSubSteps(bc.subSteps, [&]<int N>() { GainComputerPass<N>(st, cs, bc, io, count, runs); });
}

void RunWetStagePair(WetState& st, const WetSettings& ws, const BlockConstants& bc, const WetIO& io, int count,
                     LaneMask runs)
{
  WithSubSteps(bc.subSteps, [&]<int N>() { WetStagePass<N>(st, ws, bc, io, count, runs); });
}

void RunDryStagePair(DryState& st, const DrySettings& ds, const FilterBank& bank, const BlockConstants& bc,
                     const DryIO& io, int count, LaneMask runs)
{
  WithSubSteps(bc.subSteps, [&]<int N>() { DryStagePass<N>(st, ds, bank, bc, io, count, runs); });
}

void RunToneStagePair(ToneState& kept, const ToneSettings& ts, const FilterBank& bank, const BlockConstants& bc,
                      const ToneIO& io, int count, LaneMask runs)
{
  const ToneKernel kernel(ts, bank, bc);
  ToneStateOf<Pair> st = LoadState(kept);
  for (int i = 0; i < count; ++i)
    kernel
      .Frame(st, Pair::Load(io.inScaled.at[i]), Pair::Load(io.wet.at[i]), Pair::Load(io.dry.at[i]),
             Pair::Load(io.envelope.at[i]))
      .StoreTo(io.output.at[i]);
  StoreState(st, kept, runs);
}

void RunClippers(ClipperState& st, const ClipperSettings& cs, const BlockConstants& bc, const ClipperIO& io,
                 int count)
{
  WithSubSteps(bc.subSteps, [&]<int N>() { ClipperPass<N>(st, cs, bc, io, count); });
}

} // namespace dsp
