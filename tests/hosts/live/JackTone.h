// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A JACK client of the test's own that sends a steady tone on two output ports (a 100 Hz square
// wave), the way a key signal reaches a side-chain input in a JACK graph.

#include <jack/jack.h>

#include <string>

#include "tests/hosts/live/JackServer.h"

class JackTone
{
public:
  explicit JackTone(const JackServer& server) : mClient(server.Connect("tidelark-test-tone"))
  {
    if (!mClient)
      return;
    for (int c = 0; c < 2; ++c)
      mPorts[c] = jack_port_register(mClient, c == 0 ? "out_1" : "out_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    mPeriod = jack_get_sample_rate(mClient) / kToneHz;
    jack_set_process_callback(mClient, &JackTone::Process, this);
    jack_activate(mClient);
  }
  ~JackTone()
  {
    if (mClient)
      jack_client_close(mClient);
  }
  JackTone(const JackTone&) = delete;
  JackTone& operator=(const JackTone&) = delete;

  bool Connected() const { return mClient != nullptr; }

  // Connects the tone's two ports to the named input ports.
  bool ConnectTo(const std::string& left, const std::string& right) const
  {
    return jack_connect(mClient, jack_port_name(mPorts[0]), left.c_str()) == 0 &&
           jack_connect(mClient, jack_port_name(mPorts[1]), right.c_str()) == 0;
  }

private:
  static constexpr unsigned kToneHz = 100;
  static constexpr float kLevel = 0.9f;

  static int Process(jack_nframes_t nFrames, void* data)
  {
    auto& self = *static_cast<JackTone*>(data);
    for (int c = 0; c < 2; ++c)
    {
      auto* out = static_cast<float*>(jack_port_get_buffer(self.mPorts[c], nFrames));
      for (jack_nframes_t i = 0; i < nFrames; ++i)
        out[i] = (self.mPhase + i) % self.mPeriod < self.mPeriod / 2 ? kLevel : -kLevel;
    }
    self.mPhase = (self.mPhase + nFrames) % self.mPeriod;
    return 0;
  }

  jack_client_t* mClient;
  jack_port_t* mPorts[2] = {};
  jack_nframes_t mPeriod = 480;
  jack_nframes_t mPhase = 0;
};
