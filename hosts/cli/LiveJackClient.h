// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// tidelark live's stream under JACK: a client of its own, "Tidelark", whose ports are named for
// what they carry: in_l and in_r (the live input; only when it is processed), sc_l and sc_r (the
// side-chain key, "ext 1" and "ext 2"), out_l and out_r. At start the input ports are connected
// from a device's capture ports and the outputs to its playback ports; the side-chain ports are
// left to the user's patchbay. RtAudio's JACK stream names its ports itself ("outport 0") and
// has no room for a side-chain on a device with two capture ports, hence a client of our own.
//
// Main thread only, except Process (JACK's process thread) and the shutdown notice (a thread of
// libjack's).

#include <jack/jack.h>

#include <atomic>
#include <memory>
#include <string>

class LiveEngine;

class LiveJackClient
{
public:
  // Opens the client on the server (never starting one) and registers its ports, not active yet.
  // On failure returns null and says why in error.
  static std::unique_ptr<LiveJackClient> Open(bool withInput, std::string& error);
  ~LiveJackClient();
  LiveJackClient(const LiveJackClient&) = delete;
  LiveJackClient& operator=(const LiveJackClient&) = delete;

  unsigned RateHz() const;
  unsigned BlockFrames() const;

  // Activates the client with engine (prepared for BlockFrames) in its process callback, then
  // connects the ports to device's (a JACK client's name, "system"). On failure says why.
  bool Start(LiveEngine& engine, const std::string& device, std::string& error);
  // Whether the server went away while the client ran.
  bool ServerGone() const { return mServerGone.load(std::memory_order_acquire); }
  // Deactivates and closes the client (waits for the process callback to return).
  void Stop();

private:
  explicit LiveJackClient(jack_client_t* client) : mClient(client) {}
  static int Process(jack_nframes_t nFrames, void* data);
  static void OnShutdown(jack_status_t code, const char* reason, void* data);
  bool Connect(const std::string& device, std::string& error);

  jack_client_t* mClient;
  jack_port_t* mIn[2] = {};
  jack_port_t* mSideChain[2] = {};
  jack_port_t* mOut[2] = {};
  int mNIn = 0;
  LiveEngine* mEngine = nullptr;
  bool mActive = false;
  std::atomic<bool> mServerGone{false};
};
