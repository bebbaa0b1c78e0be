// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// tidelark live's sound card: the audio devices of a backend (JACK, ALSA or PulseAudio through
// RtAudio), and one full-duplex stream on one of them whose callback runs a LiveEngine; under
// JACK the stream is a client of the tool's own with named ports (LiveJackClient). What the
// sound libraries print on stderr themselves is kept off the terminal unless asked for.
//
// Main thread only, except the callback (the backend's real-time thread). A stream that stops by
// itself (the device unplugged, the JACK server gone) is seen by polling Failed.

#include <memory>
#include <string>
#include <vector>

#include <RtAudio.h>

class LiveEngine;
class LiveJackClient;

// What the stream is asked for; zero rate or block: the device's choice.
struct LiveStreamRequest
{
  std::string device;       // a device's name or ID; empty: the default output device
  unsigned rateHz = 0;      // --rate; zero: preferredRateHz when the device runs at it, else the device's rate
  unsigned preferredRateHz = 0;
  unsigned blockFrames = 0; // --block; zero: 256
  bool wantInput = true;    // the live input is processed (no file is played)
};

class LiveAudio
{
public:
  // The backends the library was built with, by name ("jack", "alsa", "pulse").
  static std::vector<std::string> BackendNames();
  // Whether apiName is empty or one of BackendNames; otherwise says so in error.
  static bool IsBackendName(const std::string& apiName, std::string& error);

  // Opens a backend: apiName is one of BackendNames, or empty for the first that has devices.
  // verbose: the sound libraries' own messages reach stderr. On failure returns null and says
  // why in error.
  static std::unique_ptr<LiveAudio> Create(const std::string& apiName, bool verbose, std::string& error);
  ~LiveAudio();
  LiveAudio(const LiveAudio&) = delete;
  LiveAudio& operator=(const LiveAudio&) = delete;

  const std::string& BackendName() const { return mBackendName; }

  // The backend's devices as --list-devices prints them: a header line, then one line per device.
  std::string DeviceTable();

  // Opens the stream (not started yet). Fails with a message when the device does not exist,
  // has no outputs (or no inputs while the live input is wanted), refuses the rate, or the
  // backend cannot open it. Under JACK the block size is the server's.
  bool Open(const LiveStreamRequest& request, std::string& error);
  unsigned RateHz() const { return mRateHz; }
  unsigned BlockFrames() const { return mBlockFrames; }
  const std::string& DeviceName() const { return mDeviceName; }

  // Starts the stream; engine (prepared for BlockFrames) runs in its callback until Stop.
  bool Start(LiveEngine& engine, std::string& error);
  // Whether the stream stopped by itself; then why, in reason.
  bool Failed(std::string& reason) const;
  // Stops and closes the stream (waits for the callback to return); after a failure, waits a
  // bounded time for the backend to finish closing it.
  void Stop();

private:
  LiveAudio() = default;
  static int Callback(void* output, void* input, unsigned nFrames, double streamTime, unsigned status, void* data);
  // The backend's devices, probed once (each probe may open a connection to a sound server).
  const std::vector<RtAudio::DeviceInfo>& Devices();
  bool FindDevice(const std::string& text, unsigned& id, std::string& error);
  bool OpenRtAudioStream(const LiveStreamRequest& request, unsigned id, const RtAudio::DeviceInfo& info,
                         std::string& error);
  bool OpenJackClient(const LiveStreamRequest& request, std::string& error);

  std::unique_ptr<RtAudio> mAudio;
  std::unique_ptr<LiveJackClient> mJack; // the stream under JACK
  bool mVerbose = false;
  std::string mBackendName;
  std::string mDeviceName;
  std::vector<RtAudio::DeviceInfo> mDevices;
  bool mDevicesProbed = false;
  LiveEngine* mEngine = nullptr;
  unsigned mRateHz = 0;
  unsigned mBlockFrames = 0;
  int mNInputs = 0;
  int mNOutputs = 0;
  bool mStarted = false;
};
