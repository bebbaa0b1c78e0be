// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/AudioSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sndfile.h>
#include <unistd.h>
#include <vector>

#include "hosts/cli/TerminalText.h"

namespace
{
// Closes the handle when the owner, a FileSource or a failed open, goes away.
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
    return "cannot open " + Quoted(path) + ": no such file";
  if (fs::is_directory(status))
    return "cannot open " + Quoted(path) + ": it is a folder";
  // O_NONBLOCK keeps a probe of a FIFO or device from waiting for a writer; if the open succeeds,
  // the content is what libsndfile refused.
  if (const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); fd >= 0)
    ::close(fd);
  else
    return "cannot open " + Quoted(path) + ": " + std::strerror(errno);
  return Quoted(path) + " is not an audio file that can be read (" + sf_strerror(nullptr) + ")";
}

// Copies the header values into the base fields once; each Read continues from libsndfile's own
// position in the file.
class FileSource final : public AudioSource
{
public:
  FileSource(std::string path, SndfilePtr file, const SF_INFO& info)
    : mPath(std::move(path)), mFile(std::move(file))
  {
    mSampleRateHz = info.samplerate;
    mNChannels = info.channels;
    mFileFormat = info.format;
    // 0 when the header gives no positive frame count.
    mExpectedFrames = info.frames > 0 ? static_cast<size_t>(info.frames) : 0;
  }

  bool Read(AudioChunk& chunk, std::string& error) override
  {
    const size_t capacity = chunk.Capacity();
    mInterleaved.resize(capacity * static_cast<size_t>(mNChannels));
    // A read may return fewer frames than asked before the end (Ogg pages), so read until full or the end.
    size_t got = 0;
    while (got < capacity)
    {
      // Each pass writes after the frames already read, at got * channels doubles: for stereo and
      // a capacity of 4096, a first return of 1000 frames makes the next call write at index 2000
      // and ask for 3096.
      const sf_count_t n = sf_readf_double(mFile.get(), mInterleaved.data() + got * static_cast<size_t>(mNChannels),
                                           static_cast<sf_count_t>(capacity - got));
      if (n <= 0)
        break;
      got += static_cast<size_t>(n);
    }
    // A 0 return means either the end or an error; sf_error tells them apart.
    if (sf_error(mFile.get()) != SF_ERR_NO_ERROR)
    {
      error = "cannot read " + Quoted(mPath) + ": " + sf_strerror(mFile.get());
      return false;
    }
    // Sets nFrames to got, so 0 tells the caller the source has ended.
    chunk.Deinterleave(mInterleaved.data(), got);
    return true;
  }

private:
  std::string mPath;
  SndfilePtr mFile;
  std::vector<double> mInterleaved;
};

// Hands out the whole buffer in order from mPosition; its Read never fails.
class BufferSource final : public AudioSource
{
public:
  explicit BufferSource(AudioBuffer audio)
    : mAudio(std::move(audio))
  {
    mSampleRateHz = mAudio.sampleRateHz;
    mNChannels = mAudio.NChannels();
    mFileFormat = mAudio.fileFormat;
    mExpectedFrames = mAudio.NFrames();
  }

  bool Read(AudioChunk& chunk, std::string&) override
  {
    // Returns what remains, capped at the capacity: 100000 frames with a capacity of 65536 give
    // 65536, then 34464, then 0.
    const size_t n = std::min(chunk.Capacity(), mAudio.NFrames() - mPosition);
    for (int ch = 0; ch < mNChannels; ++ch)
    {
      const auto& from = mAudio.channels[static_cast<size_t>(ch)];
      // Frames in the chunk past n keep older values but lie beyond nFrames.
      std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(mPosition), n, chunk.channels[static_cast<size_t>(ch)].begin());
    }
    mPosition += n;
    chunk.nFrames = n;
    return true;
  }

private:
  AudioBuffer mAudio;
  size_t mPosition = 0;
};
} // namespace

std::unique_ptr<AudioSource> OpenAudioFile(const std::string& path, std::string& error)
{
  SF_INFO info{};
  SndfilePtr file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file)
  {
    error = OpenFailure(path);
    return nullptr;
  }
  if (info.channels < 1 || info.channels > 2)
  {
    error = Quoted(path) + " has " + std::to_string(info.channels) + " channels; only mono and stereo files are supported";
    return nullptr;
  }
  if (info.samplerate <= 0)
  {
    error = Quoted(path) + " has no valid sample rate";
    return nullptr;
  }
  return std::make_unique<FileSource>(path, std::move(file), info);
}

std::unique_ptr<AudioSource> MemorySource(AudioBuffer audio) { return std::make_unique<BufferSource>(std::move(audio)); }

bool ReadWholeSource(AudioSource& source, AudioBuffer& audio, std::string& error)
{
  // Large reads: the file call costs nothing next to the copy.
  constexpr size_t kReadChunkFrames = 65536;
  audio.sampleRateHz = source.SampleRateHz();
  audio.fileFormat = source.FileFormat();
  // assign drops anything already in audio, so the result holds this source alone.
  audio.channels.assign(static_cast<size_t>(source.NChannels()), {});
  AudioChunk chunk(source.NChannels(), kReadChunkFrames);
  for (;;)
  {
    if (!source.Read(chunk, error))
      return false;
    // A chunk with no frames is the end, and the audio read so far is complete.
    if (chunk.nFrames == 0)
      return true;
    for (size_t c = 0; c < audio.channels.size(); ++c)
    {
      const auto& from = chunk.channels[c];
      audio.channels[c].insert(audio.channels[c].end(), from.begin(),
                               from.begin() + static_cast<std::ptrdiff_t>(chunk.nFrames));
    }
  }
}
