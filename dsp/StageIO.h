// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the stage passes read and write: spans of per-frame lane pairs (element [i][s] is frame i of
// strip s, or of channel s), each typed by the quantity it holds. A chunk's buffer of one quantity hands
// out spans of that quantity only, so handing a pass one signal where it reads another does not compile.

#include "dsp/Clipper.h"
#include "dsp/LaneMask.h"
#include "dsp/Random.h"

namespace dsp {

// The quantities handed between the stages; the types only name them.
namespace quantity {
struct DetectorInput;   // what a detector hears: the key mix, or in feedback the last key mix times its gain
struct Envelope;        // a detector's envelope (shared by linked strips)
struct Gain;            // a gain computer's gain
struct InScaled;        // a strip's input times the input gain
struct KeyMix;          // a strip's scaled input blended with its key
struct Compressed;      // a strip's scaled input times its gain
struct Removed;         // what the gain took from the scaled input
struct Wet;             // the wet stage's shaped, wet-gained signal
struct Dry;             // the dry stage's signal, before the dry gain
struct Output;          // a strip's output, then its channel's on the way out
struct CrossfadeJitter; // the jitter factors of each loop that draws them
struct EnvelopeJitter;
struct GainJitter;
struct WetJitter;
struct DryJitter;
} // namespace quantity

// Frames of one quantity that a pass reads.
template <class Quantity, class T = double>
struct In
{
  const T (*at)[2] = nullptr;
};

// Frames of one quantity that a pass writes.
template <class Quantity, class T = double>
struct Out
{
  T (*at)[2] = nullptr;
};

// A chunk's frames of one quantity.
template <class Quantity, int Frames, class T = double>
struct FrameBuffer
{
  T at[Frames][2];

  T (&operator[](int i))[2] { return at[i]; }
  const T (&operator[](int i) const)[2] { return at[i]; }
  operator In<Quantity, T>() const { return {at}; }
  operator Out<Quantity, T>() { return {at}; }
};

// The detectors: envelope receives the frames' envelopes. In the lanes of restarts (a bypassed strip
// whose detector runs) the attack/release state rests at 1 after every frame.
struct DetectorIO
{
  In<quantity::DetectorInput> input;
  In<quantity::CrossfadeJitter, SubStepJitter> crossfadeJitter;
  In<quantity::EnvelopeJitter, SubStepJitter> envelopeJitter;
  Out<quantity::Envelope> envelope;
  LaneMask restarts{false, false};
};

// The gain computers: gain receives the frames' gains.
struct GainComputerIO
{
  In<quantity::Envelope> envelope;
  In<quantity::GainJitter, SubStepJitter> jitter;
  Out<quantity::Gain> gain;
};

// The wet stages: wet receives the shaped, wet-gained signals.
struct WetIO
{
  In<quantity::Compressed> compressed;
  In<quantity::Removed> removed;
  In<quantity::WetJitter, SubStepJitter> jitter;
  Out<quantity::Wet> wet;
};

// The dry stages: dry receives the dry signals (before the dry gain).
struct DryIO
{
  In<quantity::KeyMix> keyMix;
  In<quantity::DryJitter, SubStepJitter> jitter;
  Out<quantity::Dry> dry;
};

// The tone stages: output receives the strips' outputs.
struct ToneIO
{
  In<quantity::InScaled> inScaled;
  In<quantity::Wet> wet;
  In<quantity::Dry> dry;
  In<quantity::Envelope> envelope;
  Out<quantity::Output> output;
};

// The output clipper: output holds the channels' signals and receives them clipped; frame i draws jitter[i].
struct ClipperIO
{
  const ClipperJitter* jitter = nullptr;
  Out<quantity::Output> output;
};

} // namespace dsp
