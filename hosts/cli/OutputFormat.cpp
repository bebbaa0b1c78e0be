// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/OutputFormat.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <sndfile.h>

#include "hosts/cli/TerminalText.h"

namespace
{
// One file-name extension, the libsndfile container it selects, and the container's name for
// messages.
struct Container
{
  const char* extension;
  int majorFormat;
  const char* name;
};

// Matched against the lower-case extension without its dot; two extensions can give one container.
constexpr std::array<Container, 10> kContainers = {{
  {"wav", SF_FORMAT_WAV, "WAV"},
  {"wave", SF_FORMAT_WAV, "WAV"},
  {"aif", SF_FORMAT_AIFF, "AIFF"},
  {"aiff", SF_FORMAT_AIFF, "AIFF"},
  {"flac", SF_FORMAT_FLAC, "FLAC"},
  {"ogg", SF_FORMAT_OGG, "Ogg"},
  {"oga", SF_FORMAT_OGG, "Ogg"},
  {"caf", SF_FORMAT_CAF, "CAF"},
  {"w64", SF_FORMAT_W64, "Wave64"},
  {"au", SF_FORMAT_AU, "AU"},
}};

struct SampleFormatName
{
  const char* text;
  ESampleFormat format;
  int subtype;
};

// The --format words. Each ESampleFormat needs a row here, since ChooseOutputFormat finds the
// requested one's subtype and text by its value.
constexpr std::array<SampleFormatName, 4> kSampleFormats = {{
  {"pcm16", ESampleFormat::kPcm16, SF_FORMAT_PCM_16},
  {"pcm24", ESampleFormat::kPcm24, SF_FORMAT_PCM_24},
  {"f32", ESampleFormat::kF32, SF_FORMAT_FLOAT},
  {"f64", ESampleFormat::kF64, SF_FORMAT_DOUBLE},
}};

const Container* ContainerForPath(const std::string& path)
{
  // extension() keeps the dot and the case: "take.WAV" gives ".WAV", then "wav". A name without an
  // extension stays empty and matches no row.
  std::string extension = std::filesystem::path(path).extension().string();
  if (!extension.empty())
    extension.erase(0, 1);
  // Through unsigned char, since tolower is undefined for negative char values.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const Container& container : kContainers)
  {
    if (extension == container.extension)
      return &container;
  }
  return nullptr;
}

bool CanWrite(int format, int nChannels, int sampleRateHz)
{
  SF_INFO info{};
  info.format = format;
  info.channels = nChannels;
  info.samplerate = sampleRateHz;
  // libsndfile judges the whole combination of container, subtype, channel count and rate, without
  // opening a file.
  return sf_format_check(&info) == SF_TRUE;
}
} // namespace

std::optional<ESampleFormat> ParseSampleFormat(std::string_view text)
{
  for (const SampleFormatName& f : kSampleFormats)
  {
    if (text == f.text)
      return f.format;
  }
  return std::nullopt;
}

std::optional<int> ChooseOutputFormat(const std::string& path, std::optional<ESampleFormat> requested,
                                      int inputFormat, int nChannels, int sampleRateHz, EError& kind,
                                      std::string& error)
{
  // Set first as a usage error; only the last case, where no candidate fits, turns it into a
  // failure.
  kind = EError::Usage;
  const Container* container = ContainerForPath(path);
  if (!container)
  {
    error = "cannot write " + Quoted(path) + ": unknown file type (use .wav, .aiff, .flac, .ogg, .caf, .w64 or .au)";
    return std::nullopt;
  }
  if (requested)
  {
    const auto it = std::find_if(kSampleFormats.begin(), kSampleFormats.end(),
                                 [&](const SampleFormatName& f) { return f.format == *requested; });
    // A libsndfile format is the container's major bits ORed with a subtype.
    const int format = container->majorFormat | it->subtype;
    if (!CanWrite(format, nChannels, sampleRateHz))
    {
      error = "cannot write " + Quoted(path) + ": a " + container->name + " file cannot hold " + it->text + " samples";
      return std::nullopt;
    }
    return format;
  }
  // Candidates in order of preference: the input's sample format, float, then what the
  // container usually holds.
  const std::array<int, 5> subtypes = {inputFormat & SF_FORMAT_SUBMASK, SF_FORMAT_FLOAT, SF_FORMAT_PCM_24,
                                       SF_FORMAT_VORBIS, SF_FORMAT_PCM_16};
  // For a 32-bit float input written to .flac, float is tried twice and refused each time, then
  // 24-bit PCM is taken.
  for (const int subtype : subtypes)
  {
    // A subtype of 0, from inputFormat 0 when there is no input, is skipped.
    if (subtype != 0 && CanWrite(container->majorFormat | subtype, nChannels, sampleRateHz))
      return container->majorFormat | subtype;
  }
  kind = EError::Failure;
  error = "cannot write " + Quoted(path) + ": a " + container->name + " file cannot hold this audio (" +
          std::to_string(nChannels) + " channels at " + std::to_string(sampleRateHz) + " Hz)";
  return std::nullopt;
}
