// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes a stream of audio chunks into an OutputFile through libsndfile.

#include <memory>
#include <string>
#include <vector>

#include "hosts/cli/AudioBuffer.h"

class OutputFile;
struct sf_private_tag;  // libsndfile's SNDFILE

class AudioWriter
{
public:
  AudioWriter();
  ~AudioWriter();
  AudioWriter(const AudioWriter&) = delete;
  AudioWriter& operator=(const AudioWriter&) = delete;

  // Starts the audio in file in the libsndfile format fileFormat (see OutputFormat.h); samples
  // beyond full scale are clipped for integer formats. displayName names the file in error.
  bool Open(OutputFile& file, int fileFormat, int nChannels, int sampleRateHz, const std::string& displayName,
            std::string& error);
  // Appends the chunk's valid frames.
  bool Write(const AudioChunk& chunk, std::string& error);
  // Completes the audio (its header); the OutputFile is then ready to commit.
  bool Finish(std::string& error);

private:
  bool Fail(const std::string& reason, std::string& error) const;

  OutputFile* mFile = nullptr;
  sf_private_tag* mSndfile = nullptr;
  // Where libsndfile writes when the file cannot seek and its type needs to (a WAV header is
  // completed at the end): an unnamed file in the temporary folder, copied into the target at Finish.
  int mSpoolFd = -1;
  std::string mDisplayName;
  std::vector<double> mInterleaved;
};
