// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/DemoSignal.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace
{
constexpr int kSampleRateHz = 48000;
constexpr double kTempoBpm = 120.0;
constexpr int kBars = 4;
constexpr int kStepsPerBar = 16; // sixteenth notes
constexpr double kStepSeconds = 60.0 / kTempoBpm / 4.0;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Brings the mix to about -18 LUFS integrated, the level the loudness presets expect.
constexpr double kMixGain = 0.38;

// Which sixteenth steps of a bar carry each drum (1 = hit).
constexpr std::array<int, kStepsPerBar> kKickSteps = {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0};
constexpr std::array<int, kStepsPerBar> kSnareSteps = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1};
constexpr std::array<int, kStepsPerBar> kHatSteps = {1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1, 1};
// The bass line: one MIDI note per eighth note over the four bars, 0 for a rest.
constexpr std::array<int, kBars * 8> kBassNotes = {
  28, 0, 28, 31, 0, 33, 31, 26, //
  28, 0, 28, 31, 0, 35, 33, 31, //
  24, 0, 24, 28, 0, 31, 28, 26, //
  26, 0, 26, 30, 0, 33, 35, 38, //
};

// A small deterministic noise source (xorshift32), values in [-1, 1).
class Noise
{
public:
  double Next()
  {
    mState ^= mState << 13;
    mState ^= mState >> 17;
    mState ^= mState << 5;
    return static_cast<double>(mState) / 2147483648.0 - 1.0;
  }

private:
  uint32_t mState = 0x2545F491u;
};

double MidiNoteHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Adds a mono voice into both channels with the given left and right gains.
template <typename Voice>
void AddVoice(AudioBuffer& out, size_t startFrame, double lengthSeconds, double gainLeft, double gainRight, Voice voice)
{
  const size_t nFrames = out.NFrames();
  const auto length = static_cast<size_t>(lengthSeconds * kSampleRateHz);
  for (size_t i = 0; i < length && startFrame + i < nFrames; ++i)
  {
    const double t = static_cast<double>(i) / kSampleRateHz;
    const double v = voice(t);
    out.channels[0][startFrame + i] += gainLeft * v;
    out.channels[1][startFrame + i] += gainRight * v;
  }
}

// A sine whose pitch falls from 150 Hz to 50 Hz in a few tens of milliseconds.
double Kick(double t)
{
  constexpr double kSweepSeconds = 0.04;
  const double phase = kTwoPi * (50.0 * t + 100.0 * kSweepSeconds * (1.0 - std::exp(-t / kSweepSeconds)));
  return std::sin(phase) * std::exp(-t / 0.22);
}

// A noise burst over a short 190 Hz tone.
double Snare(double t, Noise& noise)
{
  return 0.55 * noise.Next() * std::exp(-t / 0.09) + 0.5 * std::sin(kTwoPi * 190.0 * t) * std::exp(-t / 0.05);
}

// Short high-passed noise (first difference of white noise).
double Hat(double t, Noise& noise, double& previous)
{
  const double n = noise.Next();
  const double v = 0.5 * (n - previous);
  previous = n;
  return v * std::exp(-t / 0.025);
}

// Eight harmonics of a sawtooth with a plucked envelope that fades out over its last 10 ms.
double Bass(double t, double noteHz, double lengthSeconds)
{
  double v = 0.0;
  for (int h = 1; h <= 8; ++h)
    v += std::sin(kTwoPi * noteHz * h * t) / h;
  const double attack = std::fmin(1.0, t / 0.005);
  const double release = std::fmin(1.0, (lengthSeconds - t) / 0.01);
  return 0.45 * v * attack * release * (0.35 + 0.65 * std::exp(-t / 0.12));
}
} // namespace

AudioBuffer MakeDemoSignal()
{
  const auto stepFrames = static_cast<size_t>(kStepSeconds * kSampleRateHz);
  const size_t nFrames = stepFrames * kStepsPerBar * kBars;
  AudioBuffer out;
  out.sampleRateHz = kSampleRateHz;
  out.channels.assign(2, std::vector<double>(nFrames, 0.0));

  Noise noise;
  for (int bar = 0; bar < kBars; ++bar)
  {
    for (int step = 0; step < kStepsPerBar; ++step)
    {
      const size_t start = stepFrames * static_cast<size_t>(bar * kStepsPerBar + step);
      if (kKickSteps[step])
        AddVoice(out, start, 0.6, 0.9, 0.9, Kick);
      if (kSnareSteps[step])
        AddVoice(out, start, 0.4, 0.75, 0.55, [&](double t) { return Snare(t, noise); });
      if (kHatSteps[step])
      {
        double previous = 0.0;
        AddVoice(out, start, 0.1, 0.25, 0.4, [&](double t) { return Hat(t, noise, previous); });
      }
      if (step % 2 == 0)
      {
        const int note = kBassNotes[static_cast<size_t>(bar * 8 + step / 2)];
        if (note > 0)
        {
          const double noteHz = MidiNoteHz(note);
          constexpr double kNoteSeconds = 2.0 * kStepSeconds;
          AddVoice(out, start, kNoteSeconds, 0.8, 0.8, [=](double t) { return Bass(t, noteHz, kNoteSeconds); });
        }
      }
    }
  }
  for (auto& channel : out.channels)
  {
    for (double& sample : channel)
      sample *= kMixGain;
  }
  return out;
}
