// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the render's audio comes from, a chunk at a time: an audio file read through
// libsndfile, or a piece already in memory (the built-in demo).

#include <memory>
#include <string>

#include "hosts/cli/AudioBuffer.h"

class AudioSource
{
public:
  virtual ~AudioSource() = default;

  int SampleRateHz() const { return mSampleRateHz; }
  int NChannels() const { return mNChannels; }
  // The libsndfile format of the file (container and sample format); 0 when synthesised.
  int FileFormat() const { return mFileFormat; }
  // The length the source announces (an estimate for some types, such as Ogg).
  size_t ExpectedFrames() const { return mExpectedFrames; }

  // Fills chunk with up to its capacity of frames (fewer only at the end) and sets its
  // nFrames; 0 frames means the end. On failure returns false and says why in error.
  virtual bool Read(AudioChunk& chunk, std::string& error) = 0;

protected:
  int mSampleRateHz = 0;
  int mNChannels = 0;
  int mFileFormat = 0;
  size_t mExpectedFrames = 0;
};

// Opens a mono or stereo audio file. On failure returns nothing and says why, naming the
// file, in error.
std::unique_ptr<AudioSource> OpenAudioFile(const std::string& path, std::string& error);

// A source that plays audio from memory.
std::unique_ptr<AudioSource> MemorySource(AudioBuffer audio);

// Reads the whole of source into audio (for playing it in a loop). On failure returns false and
// says why in error.
bool ReadWholeSource(AudioSource& source, AudioBuffer& audio, std::string& error);
