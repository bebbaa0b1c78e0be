// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/LiveAudio.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <RtAudio.h>
#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include "hosts/cli/LiveEngine.h"
#include "hosts/cli/LiveJackClient.h"
#include "hosts/cli/NumberText.h"
#include "hosts/cli/QuietStderr.h"
#include "hosts/cli/TerminalText.h"

namespace
{
// The instance's two channels are all the stream ever carries.
constexpr unsigned kMaxChannels = 2;
constexpr unsigned kDefaultBlockFrames = 256;
// How long a backend that lost its device may take to finish closing the stream.
constexpr auto kCloseWait = std::chrono::seconds(2);

// The backend's error callback takes no user data, and a process has one stream: the first
// error of the running stream is kept here for the main thread. Written at most once (claimed
// by the flag), published by the second flag.
std::atomic<bool> gErrorClaimed{false};
std::atomic<bool> gErrorReady{false};
char gErrorText[512];

void KeepStreamError(RtAudioError::Type type, const std::string& text)
{
  if (type == RtAudioError::WARNING || type == RtAudioError::DEBUG_WARNING || gErrorClaimed.exchange(true))
    return;
  std::snprintf(gErrorText, sizeof gErrorText, "%s", text.c_str());
  gErrorReady.store(true, std::memory_order_release);
}

// libjack and libasound report a server that is not running, or a machine without a sound card,
// through these handlers (by default on stderr), also from their own threads while a stream runs;
// the backend turns that into no devices or a stream error, and the tool says what matters in its
// own words.
void QuietJack(const char*) {}
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

std::string RateList(const std::vector<unsigned>& rates)
{
  std::string text;
  for (unsigned rate : rates)
    text += (text.empty() ? "" : ", ") + std::to_string(rate);
  return text.empty() ? "none" : text;
}

// Attempts at probing a device: the JACK backend opens a client of its own for each probe, which a
// busy server can refuse now and then.
constexpr int kProbeAttempts = 3;
constexpr auto kProbeRetryWait = std::chrono::milliseconds(100);

RtAudio::DeviceInfo Probe(RtAudio& audio, unsigned id)
{
  RtAudio::DeviceInfo info{};
  info.probed = false; // the library leaves it uninitialised
  for (int attempt = 0; attempt < kProbeAttempts && !info.probed; ++attempt)
  {
    if (attempt > 0)
      std::this_thread::sleep_for(kProbeRetryWait);
    try
    {
      info = audio.getDeviceInfo(id);
    }
    catch (const RtAudioError&)
    {
      info = {};
      info.probed = false;
    }
  }
  return info;
}
} // namespace

std::vector<std::string> LiveAudio::BackendNames()
{
  std::vector<RtAudio::Api> apis;
  RtAudio::getCompiledApi(apis);
  std::vector<std::string> names;
  for (RtAudio::Api api : apis)
    if (api != RtAudio::RTAUDIO_DUMMY)
      names.push_back(RtAudio::getApiName(api));
  return names;
}

bool LiveAudio::IsBackendName(const std::string& apiName, std::string& error)
{
  const auto names = BackendNames();
  if (apiName.empty() || std::find(names.begin(), names.end(), apiName) != names.end())
    return true;
  std::string list;
  for (const auto& name : names)
    list += (list.empty() ? "" : ", ") + name;
  error = "no audio backend " + Quoted(apiName) + " (there are: " + list + ")";
  return false;
}

std::unique_ptr<LiveAudio> LiveAudio::Create(const std::string& apiName, bool verbose, std::string& error)
{
  if (!verbose)
  {
    jack_set_error_function(QuietJack);
    jack_set_info_function(QuietJack);
    snd_lib_error_set_handler(QuietAlsa);
  }
  if (!IsBackendName(apiName, error))
    return nullptr;
  const RtAudio::Api api = apiName.empty() ? RtAudio::UNSPECIFIED : RtAudio::getCompiledApiByName(apiName);
  std::unique_ptr<LiveAudio> live(new LiveAudio);
  live->mVerbose = verbose;
  try
  {
    // Without a backend named, RtAudio asks each for its devices here, before it can be told to
    // keep its warnings to itself.
    const QuietStderr quiet(!verbose);
    live->mAudio = std::make_unique<RtAudio>(api);
  }
  catch (const RtAudioError& e)
  {
    error = "cannot open the audio backend: " + e.getMessage();
    return nullptr;
  }
  // Warnings (a device that cannot be probed, say) are not failures; the tool reports failures itself.
  live->mAudio->showWarnings(verbose);
  live->mBackendName = RtAudio::getApiName(live->mAudio->getCurrentApi());
  return live;
}

LiveAudio::~LiveAudio() { Stop(); }

const std::vector<RtAudio::DeviceInfo>& LiveAudio::Devices()
{
  if (!mDevicesProbed)
  {
    const QuietStderr quiet(!mVerbose);
    const unsigned count = mAudio->getDeviceCount();
    for (unsigned id = 0; id < count; ++id)
      mDevices.push_back(Probe(*mAudio, id));
    mDevicesProbed = true;
  }
  return mDevices;
}

std::string LiveAudio::DeviceTable()
{
  std::string table = "audio devices (" + mBackendName + "):\n";
  table += "  ID  IN  OUT  RATES (Hz)                NAME\n";
  const auto& devices = Devices();
  for (unsigned id = 0; id < devices.size(); ++id)
  {
    const RtAudio::DeviceInfo& info = devices[id];
    if (!info.probed)
      continue;
    char line[128];
    std::snprintf(line, sizeof line, "  %2u  %2u  %3u  %-24s  ", id, info.inputChannels, info.outputChannels,
                  RateList(info.sampleRates).c_str());
    table += line + info.name + (info.isDefaultOutput ? " (default)" : "") + "\n";
  }
  if (devices.empty())
    table += "  (none)\n";
  return table;
}

bool LiveAudio::FindDevice(const std::string& text, unsigned& id, std::string& error)
{
  const auto& devices = Devices();
  const auto count = static_cast<unsigned>(devices.size());
  if (count == 0)
  {
    error = "no audio device found (" + mBackendName + ")";
    return false;
  }
  if (text.empty())
  {
    // The device the backend marks as the default output, else the first.
    id = 0;
    for (unsigned i = 0; i < count; ++i)
      if (devices[i].probed && devices[i].isDefaultOutput)
      {
        id = i;
        break;
      }
    return true;
  }
  // An ID is the device's number in --list-devices; anything else is its name.
  if (const auto number = ParseWholeNumber<unsigned>(text); number && *number < count)
  {
    id = *number;
    return true;
  }
  for (unsigned i = 0; i < count; ++i)
    if (devices[i].probed && devices[i].name == text)
    {
      id = i;
      return true;
    }
  error = "no audio device " + Quoted(text) + " (" + mBackendName + "; see --list-devices)";
  return false;
}

bool LiveAudio::Open(const LiveStreamRequest& request, std::string& error)
{
  unsigned id = 0;
  if (!FindDevice(request.device, id, error))
    return false;
  const RtAudio::DeviceInfo& info = Devices()[id];
  if (!info.probed)
  {
    error = "cannot query audio device " + std::to_string(id) + " (" + mBackendName + ")";
    return false;
  }
  mDeviceName = info.name;
  if (info.outputChannels == 0)
  {
    error = "audio device " + Quoted(mDeviceName) + " has no outputs";
    return false;
  }
  if (request.wantInput && info.inputChannels == 0)
  {
    error = "audio device " + Quoted(mDeviceName) + " has no inputs (--input FILE plays a file instead)";
    return false;
  }
  const auto runsAt = [&](unsigned rate) {
    return std::find(info.sampleRates.begin(), info.sampleRates.end(), rate) != info.sampleRates.end();
  };
  mRateHz = request.rateHz;
  if (mRateHz == 0)
    mRateHz = request.preferredRateHz && runsAt(request.preferredRateHz) ? request.preferredRateHz
              : info.preferredSampleRate                                  ? info.preferredSampleRate
              : info.sampleRates.empty()                                  ? 0
                                                                          : info.sampleRates.back();
  if (!runsAt(mRateHz))
  {
    error = "audio device " + Quoted(mDeviceName) + " does not run at " + std::to_string(mRateHz) +
            " Hz (it runs at " + RateList(info.sampleRates) + " Hz)";
    return false;
  }

  return mBackendName == "jack" ? OpenJackClient(request, error) : OpenRtAudioStream(request, id, info, error);
}

bool LiveAudio::OpenRtAudioStream(const LiveStreamRequest& request, unsigned id, const RtAudio::DeviceInfo& info,
                                  std::string& error)
{
  RtAudio::StreamParameters out;
  out.deviceId = id;
  out.nChannels = std::min(info.outputChannels, kMaxChannels);
  RtAudio::StreamParameters in;
  in.deviceId = id;
  in.nChannels = std::min(info.inputChannels, kMaxChannels);
  RtAudio::StreamOptions options;
  options.flags = RTAUDIO_NONINTERLEAVED;
  mBlockFrames = request.blockFrames ? request.blockFrames : kDefaultBlockFrames;
  gErrorClaimed.store(false);
  gErrorReady.store(false);
  try
  {
    const QuietStderr quiet(!mVerbose);
    mAudio->openStream(&out, request.wantInput ? &in : nullptr, RTAUDIO_FLOAT32, mRateHz, &mBlockFrames,
                       &LiveAudio::Callback, this, &options, &KeepStreamError);
  }
  catch (const RtAudioError& e)
  {
    error = "cannot open audio device " + Quoted(mDeviceName) + ": " + e.getMessage();
    return false;
  }
  if (!mAudio->isStreamOpen())
  {
    error = "cannot open audio device " + Quoted(mDeviceName);
    return false;
  }
  mNOutputs = static_cast<int>(out.nChannels);
  mNInputs = request.wantInput ? static_cast<int>(in.nChannels) : 0;
  return true;
}

bool LiveAudio::OpenJackClient(const LiveStreamRequest& request, std::string& error)
{
  const QuietStderr quiet(!mVerbose);
  mJack = LiveJackClient::Open(request.wantInput, error);
  if (!mJack)
  {
    error = "cannot open audio device " + Quoted(mDeviceName) + ": " + error;
    return false;
  }
  // The server's rate, which the device was probed at; one that restarted at another since is refused.
  if (mJack->RateHz() != mRateHz)
  {
    error = "audio device " + Quoted(mDeviceName) + " now runs at " + std::to_string(mJack->RateHz()) + " Hz, not " +
            std::to_string(mRateHz) + " Hz";
    mJack.reset();
    return false;
  }
  mBlockFrames = mJack->BlockFrames();
  return true;
}

bool LiveAudio::Start(LiveEngine& engine, std::string& error)
{
  const QuietStderr quiet(!mVerbose);
  mEngine = &engine;
  if (mJack)
  {
    mStarted = true;
    if (!mJack->Start(engine, mDeviceName, error))
    {
      error = "cannot start the audio stream on " + Quoted(mDeviceName) + ": " + error;
      return false;
    }
    return true;
  }
  try
  {
    mAudio->startStream();
  }
  catch (const RtAudioError& e)
  {
    error = "cannot start the audio stream on " + Quoted(mDeviceName) + ": " + e.getMessage();
    return false;
  }
  // With an error callback the backend reports a failed start there rather than by throwing.
  mStarted = true;
  std::string reason;
  if (Failed(reason))
  {
    error = "cannot start the audio stream on " + Quoted(mDeviceName) + ": " +
            (gErrorReady.load() ? std::string(gErrorText) : "it did not start");
    return false;
  }
  return true;
}

int LiveAudio::Callback(void* output, void* input, unsigned nFrames, double, unsigned, void* data)
{
  auto& live = *static_cast<LiveAudio*>(data);
  // Non-interleaved: each channel's nFrames samples one after the other.
  const float* ins[kMaxChannels] = {};
  float* outs[kMaxChannels] = {};
  for (int c = 0; c < live.mNInputs; ++c)
    ins[c] = static_cast<const float*>(input) + static_cast<size_t>(c) * nFrames;
  for (int c = 0; c < live.mNOutputs; ++c)
    outs[c] = static_cast<float*>(output) + static_cast<size_t>(c) * nFrames;
  live.mEngine->Process({.in = ins, .nIn = input ? live.mNInputs : 0, .out = outs, .nOut = live.mNOutputs},
                        static_cast<int>(nFrames));
  return 0;
}

bool LiveAudio::Failed(std::string& reason) const
{
  if (!mStarted)
    return false;
  const char* gone = mBackendName == "jack" ? " (the JACK server stopped)" : "";
  if (mJack)
  {
    if (!mJack->ServerGone())
      return false;
    reason = "the audio stream on " + Quoted(mDeviceName) + " stopped: the device is gone" + gone;
    return true;
  }
  if (gErrorReady.load(std::memory_order_acquire))
  {
    reason = "the audio stream on " + Quoted(mDeviceName) + " failed: " + gErrorText;
    return true;
  }
  if (!mAudio->isStreamRunning())
  {
    reason = "the audio stream on " + Quoted(mDeviceName) + " stopped: the device is gone" + gone;
    return true;
  }
  return false;
}

void LiveAudio::Stop()
{
  const QuietStderr quiet(!mVerbose);
  if (mJack)
  {
    mJack.reset(); // deactivated and closed
    mStarted = false;
    return;
  }
  if (!mAudio)
    return;
  std::string reason;
  if (Failed(reason))
  {
    // The backend closes a stream that lost its device on a thread of its own; wait for it,
    // and leave the backend alone (never deleted) when it does not finish in time.
    const auto deadline = std::chrono::steady_clock::now() + kCloseWait;
    while (mAudio->isStreamOpen() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (mAudio->isStreamOpen())
    {
      (void)mAudio.release();
      return;
    }
  }
  try
  {
    if (mAudio->isStreamRunning())
      mAudio->stopStream();
    if (mAudio->isStreamOpen())
      mAudio->closeStream();
  }
  catch (const RtAudioError&)
  {
    // Stopping a stream whose device failed: nothing more to do.
  }
  mStarted = false;
}
