/*
 * Reads a whole mono or stereo file into one vector per channel and writes an AudioBuffer back
 * out, both through libsndfile in chunks of 8192 frames, moving samples through an interleaved
 * buffer between libsndfile's frame order and the per-channel vectors. Failures return nothing or
 * false with a message naming the file; when libsndfile refuses a path, OpenFailure checks the
 * filesystem to say why. SndfilePtr closes the handle on every early return.
 */
#include "hosts/cli/AudioFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sndfile.h>

namespace
{
// The interleaved buffer holds this many frames, so 16384 doubles for stereo.
constexpr sf_count_t kChunkFrames = 8192;

struct SndfileCloser
{
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

// Why a file that libsndfile would not open cannot be read: missing, a folder, not readable, or not audio.
std::string OpenFailure(const std::string& path)
{
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status))
    return "cannot open '" + path + "': no such file";
  if (fs::is_directory(status))
    return "cannot open '" + path + "': it is a folder";
  // Once the file opens, its content is the remaining cause, and sf_strerror(nullptr) gives
  // libsndfile's reason for the last failed open.
  if (FILE* probe = std::fopen(path.c_str(), "rb"))
    std::fclose(probe);
  else
    return "cannot open '" + path + "': " + std::strerror(errno);
  return "'" + path + "' is not an audio file that can be read (" + sf_strerror(nullptr) + ")";
}
} // namespace

std::optional<AudioBuffer> ReadAudioFile(const std::string& path, std::string& error)
{
  SF_INFO info{};
  SndfilePtr file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file)
  {
    error = OpenFailure(path);
    return std::nullopt;
  }
  if (info.channels < 1 || info.channels > 2)
  {
    error = "'" + path + "' has " + std::to_string(info.channels) + " channels; only mono and stereo files are supported";
    return std::nullopt;
  }
  if (info.samplerate <= 0)
  {
    error = "'" + path + "' has no valid sample rate";
    return std::nullopt;
  }

  AudioBuffer audio;
  audio.sampleRateHz = info.samplerate;
  audio.fileFormat = info.format;
  audio.channels.resize(static_cast<size_t>(info.channels));
  // Reserves only for a positive count below 2^31 frames, so an implausible header does not force
  // a huge allocation; longer files still grow the vectors.
  if (info.frames > 0 && info.frames < (sf_count_t{1} << 31))
  {
    for (auto& channel : audio.channels)
      channel.reserve(static_cast<size_t>(info.frames));
  }
  // The frame count in the header may be an estimate (Ogg), so read until the end.
  std::vector<double> interleaved(static_cast<size_t>(kChunkFrames * info.channels));
  for (;;)
  {
    // Counts frames, not samples; 0 means either the end or an error, which sf_error separates
    // below.
    const sf_count_t got = sf_readf_double(file.get(), interleaved.data(), kChunkFrames);
    if (got <= 0)
      break;
    for (sf_count_t i = 0; i < got; ++i)
    {
      // Channel ch of frame i sits at i * channels + ch, so the right sample of stereo frame 3 is
      // at index 7.
      for (int ch = 0; ch < info.channels; ++ch)
        audio.channels[ch].push_back(interleaved[static_cast<size_t>(i * info.channels + ch)]);
    }
  }
  if (sf_error(file.get()) != SF_ERR_NO_ERROR)
  {
    error = "cannot read '" + path + "': " + sf_strerror(file.get());
    return std::nullopt;
  }
  return audio;
}

bool WriteAudioFile(const std::string& path, int fileFormat, const AudioBuffer& audio, const std::string& displayName,
                    std::string& error)
{
  SF_INFO info{};
  info.samplerate = audio.sampleRateHz;
  info.channels = audio.NChannels();
  // sf_open rejects a format whose container and sample type do not fit together, and that reaches
  // the error below.
  info.format = fileFormat;
  SndfilePtr file(sf_open(path.c_str(), SFM_WRITE, &info));
  if (!file)
  {
    error = "cannot write '" + displayName + "': " + sf_strerror(nullptr);
    return false;
  }
  // For integer formats, samples beyond ±1.0 are clamped instead of wrapping around.
  sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);

  const size_t nFrames = audio.NFrames();
  const int nChannels = audio.NChannels();
  std::vector<double> interleaved(static_cast<size_t>(kChunkFrames) * static_cast<size_t>(nChannels));
  for (size_t start = 0; start < nFrames; start += kChunkFrames)
  {
    // The last chunk is shorter: 20000 frames go out as 8192, 8192 and 3616.
    const size_t n = std::min(nFrames - start, static_cast<size_t>(kChunkFrames));
    for (size_t i = 0; i < n; ++i)
    {
      for (int ch = 0; ch < nChannels; ++ch)
        interleaved[i * nChannels + ch] = audio.channels[ch][start + i];
    }
    // A short write counts as a failure.
    if (sf_writef_double(file.get(), interleaved.data(), static_cast<sf_count_t>(n)) != static_cast<sf_count_t>(n))
    {
      error = "cannot write '" + displayName + "': " + sf_strerror(file.get());
      return false;
    }
  }
  // release stops the deleter from closing the handle a second time; a failed close means the file
  // could not be completed.
  if (sf_close(file.release()) != 0)
  {
    error = "cannot write '" + displayName + "': the file could not be completed";
    return false;
  }
  return true;
}
