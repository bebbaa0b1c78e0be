// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs audio through an instance the way a host does: rate, block size, channel
// connections and tempo, a reset, then block after block, each followed by one tick of
// the user-interface timer so that the meters are published. The audio streams through a
// chunk at a time, so memory does not grow with the length of the file.

#include <string>

class AudioSource;
class AudioWriter;
class MeterCsvWriter;
class ProgressBar;
class RenderTimeline;
class SignalMeter;
class Tidelark;

struct RenderSetup
{
  int blockSize = 512;
  double tempoBpm = 120.0;
};

// Where the audio comes from and goes to. Everything but input may be absent (null). The
// side-chain has the input's rate; it is cut or padded with silence to the input's length.
struct RenderStreams
{
  AudioSource* input = nullptr;
  AudioSource* sideChain = nullptr;
  AudioWriter* output = nullptr;
  AudioWriter* inputCopy = nullptr;  // the input as processed
  MeterCsvWriter* meters = nullptr;
  SignalMeter* inputMeter = nullptr;
  SignalMeter* outputMeter = nullptr;
  RenderTimeline* timeline = nullptr;  // given every block's meter readings and every chunk's audio
  ProgressBar* progress = nullptr;
};

struct RenderResult
{
  double deepestReductionDb = 0.0; // the lowest gain-reduction reading of either meter, 0 or below
  double processingSeconds = 0.0;  // time spent in the block loops, file reads and writes left out
};

// Main input channels feed inputs 0 and 1 (a mono input leaves 1 silent), side-chain
// channels inputs 2 and 3; a mono output takes output 0. On a read or write failure returns
// false and says why in error.
bool RenderThrough(Tidelark& plug, const RenderStreams& streams, const RenderSetup& setup, RenderResult& result,
                   std::string& error);
