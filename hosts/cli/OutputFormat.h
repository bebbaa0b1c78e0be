// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file format of an output: the container from the file name's extension and the
// sample format from --format, or else from the input.

#include <optional>
#include <string>
#include <string_view>

#include "hosts/cli/Commands.h"

enum class ESampleFormat
{
  kPcm16,
  kPcm24,
  kF32,
  kF64,
};

// "pcm16", "pcm24", "f32" or "f64"; nothing for anything else.
std::optional<ESampleFormat> ParseSampleFormat(std::string_view text);

// The libsndfile format (container and sample format) for writing path. The container
// comes from the extension (.wav, .aif/.aiff, .flac, .ogg/.oga, .caf, .w64, .au). The sample
// format is requested when given; otherwise the input's (inputFormat, 0 for none) where the
// container can hold it, else 32-bit float, else the container's usual one. On failure
// returns nothing and says why in error, with its kind: a file type the tool does not know, or
// one that cannot hold the requested sample format, is a usage error.
std::optional<int> ChooseOutputFormat(const std::string& path, std::optional<ESampleFormat> requested,
                                      int inputFormat, int nChannels, int sampleRateHz, EError& kind,
                                      std::string& error);
