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

// One strip's stage states and results of a sample (envelope, gain, wet, dry and dry feedback), run
// as the running lane s of the two-lane passes; the other lane runs on and must not touch lane s.
struct StripRun
{
  dsp::CompressorState comp[2];
  dsp::FilterStates z[2];
  dsp::WetState wet[2];
  dsp::DryState dry[2];
  double dryFeedback[2] = {0.0, 0.0};
  double out[5] = {};

  void Step(const dsp::FilterBank& bank, const dsp::BlockConstants& bc, const dsp::StripConstants (&sc)[2],
            const SampleDraws& d, int s)
  {
    const dsp::LaneMask runs{s == 0, s == 1};
    double e[2], g[2];
    dsp::RunDetectorPair(comp, z, bank, bc, sc, DetectorIO(d, e), 1, runs);
    dsp::RunGainComputerPair(comp, bc, sc, {.envelope = {&e}, .jitter = {&d.gain}, .gain = {&g}}, 1, runs);
    double w[2] = {g[0] * d.in[0], g[1] * d.in[1]};
    const double removed[2] = {d.in[0] - w[0], d.in[1] - w[1]};
    dsp::RunWetStagePair(wet, bc, sc, {.compressed = {&w}, .removed = {&removed}, .jitter = {&d.wet}, .wet = {&w}}, 1,
                         runs);
    double y[2] = {d.in[0], d.in[1]};
    dsp::RunDryStagePair(dry, z, bank, bc, sc, dryFeedback, {.keyMix = {&y}, .jitter = {&d.dry}, .dry = {&y}}, 1, runs);
    const double r[5] = {e[s], g[s], w[s], y[s], dryFeedback[s]};
    std::copy(r, r + 5, out);
  }
};

TEST(StageSchedulerTest, PairedLanesGiveTheBitsOfEachStripAloneAndALaneThatDoesNotRunKeepsItsStates)
{
  for (int os = 0; os < 5; ++os)
    for (const auto& position : kPositions)
    {
      const StageSetup t(os, position);
      const int n = t.n;
      const dsp::FilterBank& bank = t.bank;
      const dsp::BlockConstants& bc = t.bc;
      const dsp::StripConstants(&sc)[2] = t.sc;

      dsp::CompressorState pairComp[2];
      dsp::FilterStates pairZ[2];
      dsp::WetState pairWet[2];
      dsp::DryState pairDry[2];
      double dryFeedbackPair[2] = {0.0, 0.0};
      StripRun alone[2];
      dsp::RandomState rng;
      for (int i = 0; i < 3000; ++i)
      {
        const SampleDraws d(rng, n, i);
        double envelopePair[2];
        dsp::RunDetectorPair(pairComp, pairZ, bank, bc, sc, DetectorIO(d, envelopePair));
        double gainPair[2];
        dsp::RunGainComputerPair(pairComp, bc, sc, {.envelope = {&envelopePair}, .jitter = {&d.gain}, .gain = {&gainPair}});
        double wetPair[2] = {gainPair[0] * d.in[0], gainPair[1] * d.in[1]};
        const double removed[2] = {d.in[0] - wetPair[0], d.in[1] - wetPair[1]};
        dsp::RunWetStagePair(pairWet, bc, sc,
                             {.compressed = {&wetPair}, .removed = {&removed}, .jitter = {&d.wet}, .wet = {&wetPair}});
        double dryPair[2] = {d.in[0], d.in[1]};
        dsp::RunDryStagePair(pairDry, pairZ, bank, bc, sc, dryFeedbackPair,
                             {.keyMix = {&dryPair}, .jitter = {&d.dry}, .dry = {&dryPair}});
        for (int s = 0; s < 2; ++s)
        {
          alone[s].Step(bank, bc, sc, d, s);
          const double pair[5] = {envelopePair[s], gainPair[s], wetPair[s], dryPair[s], dryFeedbackPair[s]};
          for (int v = 0; v < 5; ++v)
            ASSERT_EQ(Bits(pair[v]), Bits(alone[s].out[v]))
              << "N " << n << " strip " << s << " value " << v << " sample " << i << " filter first "
              << position[0] << "/" << position[1];
        }
      }
      // The lane that did not run still holds its first states.
      const dsp::CompressorState freshComp;
      const dsp::FilterStates freshZ;
      for (int s = 0; s < 2; ++s)
      {
        EXPECT_EQ(std::memcmp(&alone[s].comp[1 - s], &freshComp, sizeof freshComp), 0);
        EXPECT_EQ(std::memcmp(&alone[s].z[1 - s], &freshZ, sizeof freshZ), 0);
        EXPECT_EQ(alone[s].dryFeedback[1 - s], 0.0);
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
    bc.slow3 = dsp::OnePoleCoef::Of(0.003 * bc.g.k);
    for (int s = 0; s < 2; ++s)
    {
      t.sc[s].depth = s == 0 ? 0.4 : 1.3;
      t.sc[s].wetFade = s == 0 ? 1.0 : 0.6;
      t.sc[s].dryGain = s == 0 ? 0.0 : 0.35;
      t.sc[s].accentAmount = 0.075 * std::min(1.0, t.sc[s].depth);
    }
    dsp::ToneConstants tc;
    tc.Set(0, t.sc[0]);
    tc.Set(1, t.sc[1]);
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
      dsp::RunToneStagePair(pair, t.bank, bc, tc, io);
      for (int s = 0; s < 2; ++s)
      {
        double aloneWork[2];
        dsp::ToneIO aloneIO = io;
        aloneIO.output = {&aloneWork};
        dsp::RunToneStagePair(alone, t.bank, bc, tc, aloneIO, 1, {s == 0, s == 1});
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
      dsp::CompressorState comp[2][2];
      dsp::FilterStates z[2][2];
      dsp::WetState wet[2][2];
      dsp::DryState dry[2][2];
      double dryFeedback[2][2] = {};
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
          dsp::RunDetectorPair(comp[run], z[run], t.bank, t.bc, t.sc,
                               {.input = {in + i},
                                .crossfadeJitter = {cross + i},
                                .envelopeJitter = {env + i},
                                .envelope = {envelope[run] + i}},
                               step);
          dsp::RunGainComputerPair(comp[run], t.bc, t.sc,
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
            wet[run], t.bc, t.sc,
            {.compressed = {work[run] + i}, .removed = {removed[run] + i}, .jitter = {wetJitter + i}, .wet = {work[run] + i}},
            step);
          dsp::RunDryStagePair(dry[run], z[run], t.bank, t.bc, t.sc, dryFeedback[run],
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
      EXPECT_EQ(std::memcmp(comp[0], comp[1], sizeof comp[0]), 0) << "N " << t.n;
      EXPECT_EQ(std::memcmp(z[0], z[1], sizeof z[0]), 0) << "N " << t.n;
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
