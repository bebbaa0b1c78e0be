// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The configuration record a plug-in hands to the framework base, fields in order.

#include <cstdint>
#include <limits>

// A four-character code as a 32-bit value, first character in the most significant byte.
constexpr uint32_t FourCharCode(const char (&code)[5])
{
  return (static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(code[3]));
}

enum EPlugType { kPlugTypeEffect = 0, kPlugTypeInstrument = 1, kPlugTypeMIDIEffect = 2 };

struct IPlugConfig
{
  int nParams;
  int nPresets;
  const char* channelIOStr;
  const char* pluginName;
  const char* productName;
  const char* mfrName;
  int vendorVersion; // major in the upper 16 bits, minor and patch in one byte each
  uint32_t uniqueID;
  uint32_t mfrID;
  int latency;
  bool plugDoesMidiIn;
  bool plugDoesMidiOut;
  bool plugDoesMPE;
  bool plugDoesChunks;
  EPlugType plugType;
  bool plugHasUI;
  int plugWidth;
  int plugHeight;
  int plugMinWidth;
  int plugMaxWidth;
  int plugMinHeight;
  int plugMaxHeight;
  bool plugHostResize;
  const char* bundleID;
  const char* appGroupID;
  double minSampleRateHz; // the lowest sample rate the plug-in processes; host layers refuse lower ones
};

// Whether a host layer accepts a sample rate for the plug-in: finite, at least its lowest rate, and
// within single precision's range, in which the processing keeps its rate (a NaN fails every test).
inline bool AcceptsSampleRate(const IPlugConfig& config, double sampleRate)
{
  return sampleRate > 0.0 && sampleRate >= config.minSampleRateHz &&
         static_cast<float>(sampleRate) <= std::numeric_limits<float>::max();
}
