// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/AudioWriter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sndfile.h>
#include <unistd.h>

#include "framework/files/OutputFile.h"
#include "hosts/cli/TerminalText.h"

namespace
{
// Types that libsndfile can write front to back without going back to complete a header.
bool CanStream(int fileFormat)
{
  // Keeps only the container bits; other containers, such as WAV, need a seek back to finish their
  // header.
  const int container = fileFormat & SF_FORMAT_TYPEMASK;
  return container == SF_FORMAT_FLAC || container == SF_FORMAT_OGG || container == SF_FORMAT_AU;
}

// Copies everything in fromFd (from its start) to the end of file.
bool CopyInto(int fromFd, OutputFile& file, std::error_code& error)
{
  // libsndfile left the spool positioned at its end, so it is rewound before copying.
  if (::lseek(fromFd, 0, SEEK_SET) != 0)
  {
    error = std::error_code(errno, std::generic_category());
    return false;
  }
  char buffer[1 << 16];
  for (;;)
  {
    const ssize_t n = ::read(fromFd, buffer, sizeof buffer);
    // A read interrupted by a signal is retried.
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
    {
      error = std::error_code(errno, std::generic_category());
      return false;
    }
    if (n == 0)
      return true;
    if (!file.Write(std::string_view(buffer, static_cast<size_t>(n)), error))
      return false;
  }
}
} // namespace

AudioWriter::AudioWriter() = default;

// Releases handles left open when Finish was never reached or failed.
AudioWriter::~AudioWriter()
{
  if (mSndfile)
    sf_close(mSndfile);
  if (mSpoolFd >= 0)
    ::close(mSpoolFd);
}

bool AudioWriter::Fail(const std::string& reason, std::string& error) const
{
  error = "cannot write " + Quoted(mDisplayName) + ": " + reason;
  return false;
}

bool AudioWriter::Open(OutputFile& file, int fileFormat, int nChannels, int sampleRateHz,
                       const std::string& displayName, std::string& error)
{
  mFile = &file;
  mDisplayName = displayName;
  int fd = file.Descriptor();
  // WAV sent to a pipe goes through the spool; FLAC sent to a pipe is written straight into the
  // file.
  if (!file.IsSeekable() && !CanStream(fileFormat))
  {
    const std::string folder = std::filesystem::temp_directory_path().string();
    // O_TMPFILE creates a file with no name, which disappears when its descriptor closes.
    mSpoolFd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (mSpoolFd < 0)
      return Fail(std::string("no temporary space to build the file in: ") + std::strerror(errno), error);
    fd = mSpoolFd;
  }
  SF_INFO info{};
  info.samplerate = sampleRateHz;
  info.channels = nChannels;
  info.format = fileFormat;
  // SF_FALSE leaves the descriptor open when libsndfile closes, so the OutputFile or mSpoolFd
  // still owns it.
  mSndfile = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
  if (!mSndfile)
    return Fail(sf_strerror(nullptr), error);
  sf_command(mSndfile, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  return true;
}

bool AudioWriter::Write(const AudioChunk& chunk, std::string& error)
{
  const size_t n = chunk.nFrames;
  // Resizes the reused buffer to nFrames * channels doubles.
  chunk.Interleave(mInterleaved);
  if (sf_writef_double(mSndfile, mInterleaved.data(), static_cast<sf_count_t>(n)) != static_cast<sf_count_t>(n))
    return Fail(sf_strerror(mSndfile), error);
  return true;
}

bool AudioWriter::Finish(std::string& error)
{
  // Closing writes the header, so the spool is complete before it is copied; the null pointer
  // keeps the destructor from closing the handle again.
  const int closed = sf_close(mSndfile);
  mSndfile = nullptr;
  if (closed != 0)
    return Fail(sf_error_number(closed), error);
  if (mSpoolFd >= 0)
  {
    std::error_code ec;
    // The spool is closed whether or not the copy succeeds.
    const bool copied = CopyInto(mSpoolFd, *mFile, ec);
    ::close(mSpoolFd);
    mSpoolFd = -1;
    if (!copied)
      return Fail(ec.message(), error);
  }
  return true;
}
