#pragma once
// What the render summary says about a signal: its length, sample peak and integrated
// loudness (EBU R 128 through libebur128).

#include "hosts/cli/AudioBuffer.h"

struct SignalSummary
{
  double durationSeconds = 0.0;
  double peakDbfs = 0.0;     // -inf for silence
  double loudnessLufs = 0.0; // -inf when too short or too quiet to measure
};

SignalSummary Summarise(const AudioBuffer& audio);
