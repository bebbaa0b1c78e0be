// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/LiveJackClient.h"

#include <cstdio>
#include <vector>

#include "hosts/cli/LiveEngine.h"
#include "hosts/cli/TerminalText.h"

namespace
{
constexpr const char* kClientName = "Tidelark";
constexpr const char* kInNames[] = {"in_l", "in_r"};
constexpr const char* kSideChainNames[] = {"sc_l", "sc_r"};
constexpr const char* kOutNames[] = {"out_l", "out_r"};

// The names of device's audio ports with flags (JackPortIsOutput: those it captures from,
// JackPortIsInput: those it plays to), in the server's order.
std::vector<std::string> DevicePorts(jack_client_t* client, const std::string& device, unsigned long flags)
{
  std::vector<std::string> names;
  // The colon keeps a device named "system" from matching ports of "system2".
  const std::string prefix = device + ":";
  if (const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, flags))
  {
    for (const char** p = ports; *p; ++p)
      if (std::string_view(*p).substr(0, prefix.size()) == prefix)
        names.emplace_back(*p);
    // The array from jack_get_ports is the caller's to free.
    jack_free(ports);
  }
  return names;
}
} // namespace

std::unique_ptr<LiveJackClient> LiveJackClient::Open(bool withInput, std::string& error)
{
  jack_status_t status{};
  // JackNoStartServer: no server is launched, so without a running one the open fails.
  jack_client_t* client = jack_client_open(kClientName, JackNoStartServer, &status);
  if (!client)
  {
    // The JackServerFailed bit tells an unreachable server apart from other refusals.
    error = (status & JackServerFailed) ? "cannot connect to the JACK server" : "the JACK server refused the client";
    return nullptr;
  }
  // Owned from here on, so the destructor closes the client on the early returns below.
  std::unique_ptr<LiveJackClient> live(new LiveJackClient(client));
  const auto registerPort = [&](const char* name, unsigned long flags) {
    jack_port_t* port = jack_port_register(client, name, JACK_DEFAULT_AUDIO_TYPE, flags, 0);
    // Only the first failure is reported; the remaining ports are still attempted.
    if (!port && error.empty())
      error = std::string("cannot register the JACK port ") + name;
    return port;
  };
  // In this order, which is the order patchbays list them in.
  for (int c = 0; c < 2 && withInput; ++c)
    live->mIn[c] = registerPort(kInNames[c], JackPortIsInput);
  for (int c = 0; c < 2; ++c)
    live->mSideChain[c] = registerPort(kSideChainNames[c], JackPortIsInput);
  for (int c = 0; c < 2; ++c)
    live->mOut[c] = registerPort(kOutNames[c], JackPortIsOutput);
  if (!error.empty())
    return nullptr;
  // With zero inputs, Process passes no input buffers and Connect skips the capture ports; mIn is
  // never registered then.
  live->mNIn = withInput ? 2 : 0;
  // Both callbacks receive the object's address, which the unique_ptr keeps fixed for its
  // lifetime.
  jack_set_process_callback(client, &LiveJackClient::Process, live.get());
  jack_on_info_shutdown(client, &LiveJackClient::OnShutdown, live.get());
  return live;
}

LiveJackClient::~LiveJackClient()
{
  Stop();
  jack_client_close(mClient);
}

unsigned LiveJackClient::RateHz() const { return jack_get_sample_rate(mClient); }
unsigned LiveJackClient::BlockFrames() const { return jack_get_buffer_size(mClient); }

bool LiveJackClient::Start(LiveEngine& engine, const std::string& device, std::string& error)
{
  // Set before activation because the process callback can run as soon as jack_activate returns.
  mEngine = &engine;
  if (jack_activate(mClient) != 0)
  {
    error = "the JACK server did not activate the client";
    return false;
  }
  // Marked active before connecting, so a failed connection still leaves Stop to deactivate the
  // client.
  mActive = true;
  return Connect(device, error);
}

bool LiveJackClient::Connect(const std::string& device, std::string& error)
{
  // The device's first two capture ports feed the inputs (a single one both), its first two
  // playback ports take the outputs (a single one the left).
  const std::vector<std::string> captures = DevicePorts(mClient, device, JackPortIsOutput);
  const std::vector<std::string> playbacks = DevicePorts(mClient, device, JackPortIsInput);
  const auto connect = [&](const std::string& from, const std::string& to) {
    if (jack_connect(mClient, from.c_str(), to.c_str()) == 0)
      return true;
    error = "cannot connect " + Quoted(from) + " to " + Quoted(to);
    return false;
  };
  // Example: a single capture port gives min(1, 0) = 0 for c = 1, feeding both in ports. With no
  // capture ports the inputs stay unconnected.
  for (int c = 0; c < mNIn && !captures.empty(); ++c)
    if (!connect(captures[std::min<size_t>(static_cast<size_t>(c), captures.size() - 1)], jack_port_name(mIn[c])))
      return false;
  // With one playback port only out_l is connected; with none, neither is.
  for (size_t c = 0; c < 2 && c < playbacks.size(); ++c)
    if (!connect(jack_port_name(mOut[c]), playbacks[c]))
      return false;
  return true;
}

int LiveJackClient::Process(jack_nframes_t nFrames, void* data)
{
  auto& live = *static_cast<LiveJackClient*>(data);
  // Entries beyond mNIn stay null; with nIn 0 the engine's FillFrom fills the inputs with silence.
  const float* ins[2] = {};
  const float* sideChain[2] = {};
  float* outs[2] = {};
  for (int c = 0; c < 2; ++c)
  {
    if (c < live.mNIn)
      ins[c] = static_cast<const float*>(jack_port_get_buffer(live.mIn[c], nFrames));
    sideChain[c] = static_cast<const float*>(jack_port_get_buffer(live.mSideChain[c], nFrames));
    outs[c] = static_cast<float*>(jack_port_get_buffer(live.mOut[c], nFrames));
  }
  // Both side-chain ports and both outputs are always registered, hence the fixed count of 2.
  live.mEngine->Process({.in = ins, .nIn = live.mNIn, .sideChain = sideChain, .nSideChain = 2, .out = outs, .nOut = 2},
                        static_cast<int>(nFrames));
  // Returning 0 tells the server the client keeps running.
  return 0;
}

void LiveJackClient::OnShutdown(jack_status_t, const char*, void* data)
{
  // Runs on a JACK thread; the release store pairs with ServerGone, which the main thread polls.
  static_cast<LiveJackClient*>(data)->mServerGone.store(true, std::memory_order_release);
}

void LiveJackClient::Stop()
{
  // Stop runs both on request and from the destructor; mActive makes the second call do nothing.
  if (!mActive)
    return;
  // A server that went away has stopped the client already.
  if (!ServerGone())
    jack_deactivate(mClient);
  mActive = false;
}
