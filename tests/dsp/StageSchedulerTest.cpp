// SPDX-License-Identifier: GPL-3.0-or-later
// The passes of the stage scheduler: a lane that does not run leaves the other lane's bits and keeps its
// own states; a chunk of frames gives the bits of the same frames one at a time, whichever way the
// library calls are grouped; and the sub-step 0 sine the detector pass leaves out is its argument.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "dsp/StageScheduler.h"
#include "tests/dsp/StageFixture.h"

namespace {

using namespace stagefixture;

// A chunk's buffer of one quantity hands out spans of that quantity only, and a read-only buffer none to write.
template <class Quantity, class T = double>
using Buffer = dsp::FrameBuffer<Quantity, 4, T>;
namespace q = dsp::quantity;
static_assert(std::is_convertible_v<const Buffer<q::Wet>&, dsp::In<q::Wet>>);
static_assert(std::is_convertible_v<Buffer<q::Wet>&, dsp::Out<q::Wet>>);
static_assert(!std::is_convertible_v<const Buffer<q::Wet>&, dsp::In<q::InScaled>>);
static_assert(!std::is_convertible_v<const Buffer<q::Wet>&, dsp::Out<q::Wet>>);
static_assert(!std::is_convertible_v<const Buffer<q::CrossfadeJitter, dsp::SubStepJitter>&,
                                     dsp::In<q::EnvelopeJitter, dsp::SubStepJitter>>);

// The detector pass's inputs and output for one frame of draws.
dsp::DetectorIO DetectorIO(const SampleDraws& d, double (&envelope)[2])
{
  return {.input = {&d.in}, .crossfadeJitter = {&d.cross}, .envelopeJitter = {&d.env}, .envelope = {&envelope}};
}

// The stage states of both strips, as the passes keep them.
struct StripStates
{
  dsp::DetectorState detector;
  dsp::GainComputerState gainComputer;
  dsp::WetState wet;
  dsp::DryState dry;
};

// The detector, gain computer, wet and dry passes over one frame of draws: the envelope, gain, wet
// and dry signals and the dry feedback of both strips, with only the lanes of runs storing their states.
struct StripRun
{
  StripStates st;
  double out[5][2] = {};

  void Step(const StageSetup& t, const SampleDraws& d, dsp::LaneMask runs)
  {
    double e[2], g[2];
    dsp::RunDetectorPair(st.detector, t.compressor, t.bank, t.bc, DetectorIO(d, e), 1, runs);
    dsp::RunGainComputerPair(st.gainComputer, t.compressor, t.bc, {.envelope = {&e}, .jitter = {&d.gain}, .gain = {&g}},
                             1, runs);
    const double w[2] = {g[0] * d.in[0], g[1] * d.in[1]};
    const double removed[2] = {d.in[0] - w[0], d.in[1] - w[1]};
    double wet[2];
    dsp::RunWetStagePair(st.wet, t.wet, t.bc, {.compressed = {&w}, .removed = {&removed}, .jitter = {&d.wet}, .wet = {&wet}},
                         1, runs);
    double dry[2];
    dsp::RunDryStagePair(st.dry, t.dry, t.bank, t.bc, {.keyMix = {&d.in}, .jitter = {&d.dry}, .dry = {&dry}}, 1, runs);
    for (int s = 0; s < 2; ++s)
    {
      const double r[5] = {e[s], g[s], wet[s], dry[s], st.dry.feedback.v[s]};
      for (int v = 0; v < 5; ++v)
        out[v][s] = r[v];
    }
  }
};

TEST(StageSchedulerTest, PairedLanesGiveTheBitsOfEachStripAloneAndALaneThatDoesNotRunKeepsItsStates)
{
  for (int os = 0; os < 5; ++os)
    for (const auto& position : kPositions)
    {
      const StageSetup t(os, position);
      StripRun pair;
      StripRun alone[2];
      dsp::RandomState rng;
      for (int i = 0; i < 3000; ++i)
      {
        const SampleDraws d(rng, t.n, i);
        pair.Step(t, d, {});
        for (int s = 0; s < 2; ++s)
        {
          alone[s].Step(t, d, {s == 0, s == 1});
          for (int v = 0; v < 5; ++v)
            ASSERT_EQ(Bits(pair.out[v][s]), Bits(alone[s].out[v][s]))
              << "N " << t.n << " strip " << s << " value " << v << " sample " << i << " filter first "
              << position[0] << "/" << position[1];
        }
      }
      // The lane that did not run still holds its first states.
      const StripStates fresh;
      for (int s = 0; s < 2; ++s)
      {
        EXPECT_TRUE(SameLane(alone[s].st.detector, fresh.detector, 1 - s)) << "N " << t.n;
        EXPECT_TRUE(SameLane(alone[s].st.gainComputer, fresh.gainComputer, 1 - s)) << "N " << t.n;
        EXPECT_TRUE(SameLane(alone[s].st.wet, fresh.wet, 1 - s)) << "N " << t.n;
        EXPECT_TRUE(SameLane(alone[s].st.dry, fresh.dry, 1 - s)) << "N " << t.n;
      }
    }
}

TEST(StageSchedulerTest, PairedToneStageGivesTheBitsOfEachStripAlone)
{
  // Each strip alone runs as the only running lane of one shared state, so a write reaching the other lane shows.
  for (int os = 0; os < 5; ++os)
  {
    StageSetup t(os, kPositions[0]);
    dsp::BlockConstants& bc = t.bc;
    bc.g = {0.3, 0.7};
    bc.slow = {0.01, 0.99};
    t.tone.Prepare(bc, t.params);
    t.tone.depth = {0.4, 1.3};
    t.tone.wetFade = {1.0, 0.6};
    t.tone.dryGain = {0.0, 0.35};
    t.tone.accentAmount = {0.075 * 0.4, 0.075};
    dsp::ToneState pair;
    dsp::ToneState alone;
    dsp::RandomState rng;
    for (int i = 0; i < 3000; ++i)
    {
      const SampleDraws d(rng, t.n, i);
      const double inScaled[2] = {d.in[0], d.in[1]};
      const double wet[2] = {0.7 * d.in[0], d.in[1] * d.in[1]};
      const double dry[2] = {0.5 * d.in[1], -0.25 * d.in[0]};
      const double envelope[2] = {std::fabs(d.in[0]), 0.5 + 0.5 * d.in[1]};
      if (i % 1000 == 500)
      {
        // A strip switched off clears only its own lane.
        pair.Clear(i / 1000 % 2, 0.0);
        alone.Clear(i / 1000 % 2, 0.0);
      }
      double work[2];
      const dsp::ToneIO io{.inScaled = {&inScaled}, .wet = {&wet}, .dry = {&dry}, .envelope = {&envelope}, .output = {&work}};
      dsp::RunToneStagePair(pair, t.tone, t.bank, bc, io);
      for (int s = 0; s < 2; ++s)
      {
        double aloneWork[2];
        dsp::ToneIO aloneIO = io;
        aloneIO.output = {&aloneWork};
        dsp::RunToneStagePair(alone, t.tone, t.bank, bc, aloneIO, 1, {s == 0, s == 1});
        ASSERT_EQ(Bits(work[s]), Bits(aloneWork[s])) << "N " << t.n << " strip " << s << " sample " << i;
      }
    }
    EXPECT_EQ(std::memcmp(&pair, &alone, sizeof(pair)), 0) << "states differ at N " << t.n;
  }
}

// Every pass over a chunk of frames against the same frames one pass each: the detector's frames-ahead
// grouping (two and four sub-steps) and its sub-step interleaving (more) keep every bit.
TEST(StageSchedulerTest, AChunkOfFramesGivesTheBitsOfItsFramesOneAtATime)
{
  constexpr int kFrames = 64;
  for (int os = 0; os < 5; ++os)
    for (const auto& position : kPositions)
    {
      const StageSetup t(os, position);
      // Both runs: [0] the whole chunk in each pass, [1] frame by frame.
      StripStates st[2];
      dsp::SubStepJitter cross[kFrames][2], env[kFrames][2], gainJitter[kFrames][2], wetJitter[kFrames][2],
        dryJitter[kFrames][2];
      double in[kFrames][2];
      dsp::RandomState rng;
      for (int i = 0; i < kFrames; ++i)
      {
        const SampleDraws d(rng, t.n, i * 37);
        for (int s = 0; s < 2; ++s)
        {
          cross[i][s] = d.cross[s];
          env[i][s] = d.env[s];
          gainJitter[i][s] = d.gain[s];
          wetJitter[i][s] = d.wet[s];
          dryJitter[i][s] = d.dry[s];
          in[i][s] = d.in[s];
        }
      }
      double envelope[2][kFrames][2], gain[2][kFrames][2], work[2][kFrames][2], removed[2][kFrames][2],
        dryOut[2][kFrames][2];
      for (int run = 0; run < 2; ++run)
      {
        const int step = run == 0 ? kFrames : 1;
        for (int i = 0; i < kFrames; i += step)
        {
          dsp::RunDetectorPair(st[run].detector, t.compressor, t.bank, t.bc,
                               {.input = {in + i},
                                .crossfadeJitter = {cross + i},
                                .envelopeJitter = {env + i},
                                .envelope = {envelope[run] + i}},
                               step);
          dsp::RunGainComputerPair(st[run].gainComputer, t.compressor, t.bc,
                                   {.envelope = {envelope[run] + i}, .jitter = {gainJitter + i}, .gain = {gain[run] + i}},
                                   step);
        }
        for (int i = 0; i < kFrames; ++i)
          for (int s = 0; s < 2; ++s)
          {
            work[run][i][s] = gain[run][i][s] * in[i][s];
            removed[run][i][s] = in[i][s] - work[run][i][s];
            dryOut[run][i][s] = in[i][s];
          }
        for (int i = 0; i < kFrames; i += step)
        {
          dsp::RunWetStagePair(
            st[run].wet, t.wet, t.bc,
            {.compressed = {work[run] + i}, .removed = {removed[run] + i}, .jitter = {wetJitter + i}, .wet = {work[run] + i}},
            step);
          dsp::RunDryStagePair(st[run].dry, t.dry, t.bank, t.bc,
                               {.keyMix = {dryOut[run] + i}, .jitter = {dryJitter + i}, .dry = {dryOut[run] + i}}, step);
        }
      }
      for (int i = 0; i < kFrames; ++i)
        for (int s = 0; s < 2; ++s)
        {
          const double chunk[4] = {envelope[0][i][s], gain[0][i][s], work[0][i][s], dryOut[0][i][s]};
          const double single[4] = {envelope[1][i][s], gain[1][i][s], work[1][i][s], dryOut[1][i][s]};
          for (int v = 0; v < 4; ++v)
            ASSERT_EQ(Bits(chunk[v]), Bits(single[v]))
              << "N " << t.n << " frame " << i << " strip " << s << " value " << v << " filter first " << position[0]
              << "/" << position[1];
        }
      EXPECT_EQ(std::memcmp(&st[0], &st[1], sizeof st[0]), 0) << "N " << t.n;
    }
}

// The detector pass leaves out the sine of sub-step 0's previous-frame argument: that argument is
// the weight S(+0) = +0 times the previous input, so +-0 or a NaN, and the C library's sine returns
// +-0 unchanged and a NaN as a NaN.
TEST(StageSchedulerTest, TheLeftOutSubStepZeroSineIsItsArgument)
{
  const double inf = std::numeric_limits<double>::infinity();
  for (double jitter : {0.7, 1.0, 1.3})
    for (double previous : {0.0, -0.0, 5e-324, -1e-300, 0.5, -1e5, 1e300, inf, -inf, std::nan("")})
    {
      const dsp::CrossfadeWeights w(0.0, 0.125, dsp::Pair(jitter));
      const double argument = (w.prev * dsp::Pair(previous)).Lane0();
      const double sine = std::sin(argument);
      if (std::isnan(argument))
        EXPECT_TRUE(std::isnan(sine)) << previous;
      else
        EXPECT_EQ(Bits(sine), Bits(argument)) << previous;
    }
}

} // namespace
