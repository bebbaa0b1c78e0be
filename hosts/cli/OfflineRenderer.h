#pragma once
// Runs audio through an instance the way a host does: rate, block size, channel
// connections and tempo, a reset, then block after block, each followed by one tick of
// the user-interface timer so that the meters are published.

#include "hosts/cli/AudioBuffer.h"

class MeterCsvWriter;
class ProgressBar;
class Tidelark;

struct RenderSetup
{
  int blockSize = 512;
  double tempoBpm = 120.0;
};

struct RenderResult
{
  AudioBuffer output;              // the input's channel count and rate
  double deepestReductionDb = 0.0; // the lowest gain-reduction reading of either meter, 0 or below
  double processingSeconds = 0.0;  // wall-clock time of the block loop
};

// sideChain is null or has the input's rate and length. Main input channels feed inputs 0
// and 1 (a mono input leaves 1 silent), side-chain channels inputs 2 and 3; a mono output
// takes output 0.
RenderResult RenderThrough(Tidelark& plug, const AudioBuffer& input, const AudioBuffer* sideChain,
                           const RenderSetup& setup, MeterCsvWriter& meters, ProgressBar& progress);
