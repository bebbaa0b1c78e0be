#pragma once
// Reading and writing whole audio files through libsndfile.

#include <optional>
#include <string>

#include "hosts/cli/AudioBuffer.h"

// Reads every frame of the file at path into deinterleaved doubles. On failure returns
// nothing and says why, naming the file, in error.
std::optional<AudioBuffer> ReadAudioFile(const std::string& path, std::string& error);

// Writes audio to path in the libsndfile format fileFormat (see OutputFormat.h); samples
// beyond full scale are clipped for integer formats. displayName names the file in error.
bool WriteAudioFile(const std::string& path, int fileFormat, const AudioBuffer& audio, const std::string& displayName,
                    std::string& error);
