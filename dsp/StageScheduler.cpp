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
void DetectorPass(CompressorState (&st)[2], FilterStates (&z)[2], const FilterBank& bank, const BlockConstants& bc,
                  const StripConstants (&sc)[2], const DetectorIO& io, int count, LaneMask runs)
{
  DetectorKernel<N> kernel(st, z, bank, bc, sc, runs, io.restarts);
  const auto* const detectorInput = io.input.at;
  const auto* const crossfadeJitter = io.crossfadeJitter.at;
  const auto* const envelopeJitter = io.envelopeJitter.at;
  auto* const envelope = io.envelope.at;
  PairBuffer prevSines[2], curSines[2];
  auto stageSines = [&](int i) {
    kernel.StageSines(Pair::Load(detectorInput[i]), crossfadeJitter[i], prevSines[i & 1], curSines[i & 1]);
  };
  // Frame i's sines of sub-step k. At sub-step 0 the previous frame's weight is exactly +0, so that
  // argument is +-0 (or a NaN from a non-finite input), whose sine is the argument itself: that call
  // is left out.
  auto takeSines = [&](int i, int k) {
    if (k > 0)
      prevSines[i & 1].SinAt(k);
    curSines[i & 1].SinAt(k);
  };
  auto detectorStep = [&](int i, int k) { return kernel.DetectorStep(prevSines[i & 1][k], curSines[i & 1][k]); };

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
      kernel.StageLogs(sum, envelopeJitter[i], levels);
      if (i + 1 < count)
        stageSines(i + 1);
      levels.logs.Log(N);
      if (i + 1 < count)
        for (int k = 0; k < N; ++k)
          takeSines(i + 1, k);
      sum = kTiny;
      for (int k = 0; k < N; ++k)
        sum += kernel.EnvelopeStep(levels, envelopeJitter[i], k);
      kernel.EndFrame(sum).StoreTo(envelope[i]);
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
      kernel.StageLogs(sum, envelopeJitter[i], levels);
      levels.logs.LogAt(0);
      sum = kTiny;
      for (int k = 0; k < N; ++k)
      {
        if (k + 1 < N)
          levels.logs.LogAt(k + 1);
        sum += kernel.EnvelopeStep(levels, envelopeJitter[i], k);
      }
      kernel.EndFrame(sum).StoreTo(envelope[i]);
    }
  }
}

template <int N>
void GainComputerPass(CompressorState (&st)[2], const BlockConstants& bc, const StripConstants (&sc)[2],
                      const GainComputerIO& io, int count, LaneMask runs)
{
  GainComputerKernel<N> kernel(st, bc, sc, runs);
  for (int i = 0; i < count; ++i)
    kernel.Frame(Pair::Load(io.envelope.at[i]), io.jitter.at[i]).StoreTo(io.gain.at[i]);
}

template <int N>
void WetStagePass(WetState (&st)[2], const BlockConstants& bc, const StripConstants (&sc)[2], const WetIO& io,
                  int count, LaneMask runs)
{
  WetKernel<N> kernel(st, bc, sc, runs);
  for (int i = 0; i < count; ++i)
    kernel.Frame(Pair::Load(io.compressed.at[i]), Pair::Load(io.removed.at[i]), io.jitter.at[i]).StoreTo(io.wet.at[i]);
}

// The dry stages at N sub-steps: each frame's follower, then its sines in one group, then its accumulators.
template <int N>
void DryStagePass(DryState (&st)[2], FilterStates (&z)[2], const FilterBank& bank, const BlockConstants& bc,
                  const StripConstants (&sc)[2], double (&dryFeedback)[2], const DryIO& io, int count, LaneMask runs)
{
  DryKernel<N> kernel(st, z, bank, bc, sc, dryFeedback, runs);
  for (int i = 0; i < count; ++i)
  {
    const Pair key = Pair::Load(io.keyMix.at[i]);
    PairBuffer sines;
    kernel.StageSines(key, io.jitter.at[i], sines);
    sines.Sin(N);
    kernel.EndFrame(key, sines).StoreTo(io.dry.at[i]);
  }
}

// The clippers at N sub-steps: each frame's soft-path arguments, its sines in one group, then both
// paths. Kept out of line: inlined into the dispatch over the counts it runs about 15 % slower with
// two sub-steps.
template <int N>
[[gnu::noinline]] void ClipperPass(ClipperState (&st)[2], const BlockConstants& bc, const ClipperIO& io, int count)
{
  ClipperKernel<N> kernel(st, bc);
  const ClipperJitter* const jitter = io.jitter;
  double (*const pre)[2] = io.output.at;
  for (int i = 0; i < count; ++i)
  {
    PairBuffer sines;
    kernel.StageSines(Pair::Load(pre[i]), jitter[i], sines);
    sines.Sin(N);
    kernel.EndFrame(jitter[i], sines).StoreTo(pre[i]);
  }
}

} // namespace

void RunDetectorPair(CompressorState (&st)[2], FilterStates (&z)[2], const FilterBank& bank, const BlockConstants& bc,
                     const StripConstants (&sc)[2], const DetectorIO& io, int count, LaneMask runs)
{
  WithSubSteps(bc.subSteps, [&]<int N>() { DetectorPass<N>(st, z, bank, bc, sc, io, count, runs); });
}

void RunGainComputerPair(CompressorState (&st)[2], const BlockConstants& bc, const StripConstants (&sc)[2],
                         const GainComputerIO& io, int count, LaneMask runs)
{
  WithSubSteps(bc.subSteps, [&]<int N>() { GainComputerPass<N>(st, bc, sc, io, count, runs); });
}

void RunWetStagePair(WetState (&st)[2], const BlockConstants& bc, const StripConstants (&sc)[2], const WetIO& io,
                     int count, LaneMask runs)
{
  WithSubSteps(bc.subSteps, [&]<int N>() { WetStagePass<N>(st, bc, sc, io, count, runs); });
}

void RunDryStagePair(DryState (&st)[2], FilterStates (&z)[2], const FilterBank& bank, const BlockConstants& bc,
                     const StripConstants (&sc)[2], double (&dryFeedback)[2], const DryIO& io, int count,
                     LaneMask runs)
{
  WithSubSteps(bc.subSteps, [&]<int N>() { DryStagePass<N>(st, z, bank, bc, sc, dryFeedback, io, count, runs); });
}

void RunToneStagePair(ToneState& st, const FilterBank& bank, const BlockConstants& bc, const ToneConstants& tc,
                      const ToneIO& io, int count, LaneMask runs)
{
  ToneKernel kernel(st, bank, bc, tc, runs);
  for (int i = 0; i < count; ++i)
    kernel
      .Frame(Pair::Load(io.inScaled.at[i]), Pair::Load(io.wet.at[i]), Pair::Load(io.dry.at[i]),
             Pair::Load(io.envelope.at[i]))
      .StoreTo(io.output.at[i]);
}

void RunClippers(ClipperState (&st)[2], const BlockConstants& bc, const ClipperIO& io, int count)
{
  WithSubSteps(bc.subSteps, [&]<int N>() { ClipperPass<N>(st, bc, io, count); });
}

} // namespace dsp
