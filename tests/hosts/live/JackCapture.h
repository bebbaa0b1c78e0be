// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A JACK client of the test's own that records what another client's two outputs send, the way
// a recorder connected in a JACK graph hears it: 32-bit float, a period at a time. The buffers
// are sized up front; the process callback only copies.

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/hosts/live/JackServer.h"

class JackCapture
{
public:
  JackCapture(const JackServer& server, size_t capacityFrames)
    : mClient(server.Connect("tidelark-test-capture")),
      mRecorded{std::vector<float>(capacityFrames), std::vector<float>(capacityFrames)}
  {
    if (!mClient)
      return;
    for (int c = 0; c < 2; ++c)
      mPorts[c] = jack_port_register(mClient, c == 0 ? "in_1" : "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(mClient, &JackCapture::Process, this);
    jack_activate(mClient);
  }
  ~JackCapture()
  {
    if (mClient)
      jack_client_close(mClient);
  }
  JackCapture(const JackCapture&) = delete;
  JackCapture& operator=(const JackCapture&) = delete;

  bool Connected() const { return mClient != nullptr; }

  // The output ports of the client whose name starts with prefix, once it has two and they are
  // connected (a client connects its ports after it is activated, so its stream then runs; a
  // bounded wait); empty when that does not happen.
  std::vector<std::string> WaitForOutputs(const std::string& prefix, std::chrono::seconds limit) const
  {
    return WaitForConnectedPorts(prefix, JackPortIsOutput, limit);
  }
  // Likewise its input ports: a client that reads live input connects them after its outputs, so
  // its stream has started once they are connected too.
  std::vector<std::string> WaitForInputs(const std::string& prefix, std::chrono::seconds limit) const
  {
    return WaitForConnectedPorts(prefix, JackPortIsInput, limit);
  }

  // Whether the client whose name starts with prefix has no output ports left (it has closed),
  // waiting for that at most limit.
  bool WaitForNoOutputs(const std::string& prefix, std::chrono::seconds limit) const
  {
    const std::string pattern = "^" + prefix + "[^:]*:";
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline)
    {
      const char** ports = jack_get_ports(mClient, pattern.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
      if (!ports)
        return true;
      jack_free(ports);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // Connects outputs (two ports) to the recorder and records until the buffers are full (a
  // bounded wait); false when that does not happen in time.
  bool Record(const std::vector<std::string>& outputs, std::chrono::seconds limit)
  {
    for (int c = 0; c < 2; ++c)
      if (jack_connect(mClient, outputs[static_cast<size_t>(c)].c_str(), jack_port_name(mPorts[c])) != 0)
        return false;
    mRecording.store(true);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (mFrames.load() < mRecorded[0].size())
    {
      if (std::chrono::steady_clock::now() > deadline)
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  const std::vector<float>& Channel(int c) const { return mRecorded[c]; }

private:
  std::vector<std::string> WaitForConnectedPorts(const std::string& prefix, unsigned long direction,
                                                 std::chrono::seconds limit) const
  {
    const std::string pattern = "^" + prefix + "[^:]*:";
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline)
    {
      std::vector<std::string> names;
      if (const char** ports = jack_get_ports(mClient, pattern.c_str(), JACK_DEFAULT_AUDIO_TYPE, direction))
      {
        for (const char** p = ports; *p; ++p)
          if (jack_port_connected(jack_port_by_name(mClient, *p)) > 0)
            names.emplace_back(*p);
        jack_free(ports);
      }
      if (names.size() >= 2)
        return names;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
  }

  static int Process(jack_nframes_t nFrames, void* data)
  {
    auto& self = *static_cast<JackCapture*>(data);
    if (!self.mRecording.load())
      return 0;
    const size_t at = self.mFrames.load();
    const size_t n = std::min<size_t>(nFrames, self.mRecorded[0].size() - at);
    for (int c = 0; c < 2; ++c)
    {
      const auto* in = static_cast<const float*>(jack_port_get_buffer(self.mPorts[c], nFrames));
      std::copy_n(in, n, self.mRecorded[c].begin() + static_cast<std::ptrdiff_t>(at));
    }
    self.mFrames.store(at + n);
    return 0;
  }

  jack_client_t* mClient;
  jack_port_t* mPorts[2] = {};
  std::vector<float> mRecorded[2];
  std::atomic<bool> mRecording{false};
  std::atomic<size_t> mFrames{0};
};
