// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small CLAP host for the tests: loads a plug-in library (or takes an entry linked in), makes
// instances, and hands them audio with events in the order hosts do; its main-thread loop serves
// the timers and the file descriptors the plug-in registers.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <clap/entry.h>
#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/timer-support.h>
#include <clap/plugin-factory.h>

#include "framework/clap/CLAPPosixFdSupport.h"
#include "tests/support/LoadedModule.h"

// The library at path, loaded (tests/support/LoadedModule.h); its entry is initialised and
// deinitialised.
class ClapModule
{
public:
  explicit ClapModule(const std::string& path);
  ~ClapModule();
  ClapModule(const ClapModule&) = delete;
  ClapModule& operator=(const ClapModule&) = delete;

  const clap_plugin_entry_t* Entry() const { return mEntry; }
  const std::string& Error() const { return mError; }

private:
  LoadedModule mModule;
  const clap_plugin_entry_t* mEntry = nullptr;
  std::string mError;
};

// A parameter change for a block: frame, id, value (the bypass switch included).
struct ClapParamEvent
{
  uint32_t time;
  clap_id id;
  double value;
};

// Any event the plug-in sent: its type (value, gesture begin or end), parameter and value.
struct ClapSentEvent
{
  uint16_t type;
  clap_id id;
  double value;
};

// The host side of one instance: created, initialised and with its extensions looked up; the
// instance is destroyed with it (deactivated first when active).
class ClapInstance
{
public:
  explicit ClapInstance(const clap_plugin_entry_t& entry);
  ~ClapInstance();
  ClapInstance(const ClapInstance&) = delete;
  ClapInstance& operator=(const ClapInstance&) = delete;

  const clap_plugin_t* Plugin() const { return mPlugin; }
  const clap_plugin_params_t* Params() const { return mParams; }
  const clap_plugin_audio_ports_t* Ports() const { return mPorts; }
  const clap_plugin_state_t* State() const { return mState; }
  const clap_plugin_latency_t* Latency() const { return mLatency; }
  const clap_plugin_gui_t* Gui() const { return mGui; }

  bool Activate(double sampleRate, uint32_t maxFrames);
  void Deactivate();

  // One block of 64-bit (or 32-bit) audio: main in, side-chain in (empty vectors: no port
  // buffers for that port), out; events sorted by time. Returns the process status; the events
  // the plug-in sent are in SentEvents().
  int Process64(const std::vector<const double*>& in, const std::vector<const double*>& sideChain,
                const std::vector<double*>& out, uint32_t frames, const std::vector<ClapParamEvent>& events = {},
                double tempo = 0.0);
  int Process32(const std::vector<const float*>& in, const std::vector<const float*>& sideChain,
                const std::vector<float*>& out, uint32_t frames, const std::vector<ClapParamEvent>& events = {});
  // Events through params.flush (no audio).
  void Flush(const std::vector<ClapParamEvent>& events);
  const std::vector<ClapParamEvent>& SentEvents() const { return mSent; }
  // Every event sent since the last block or flush began, gestures included, in order.
  const std::vector<ClapSentEvent>& AllSentEvents() const { return mAllSent; }
  // How often the plug-in asked for a flush.
  int FlushRequests() const { return mFlushRequests; }

  // The host's timers (timer-support) and watched descriptors (posix-fd-support) registered now.
  size_t TimerCount() const { return mTimers.size(); }
  size_t FdCount() const { return mFds.size(); }
  // The host's main-thread loop for ms milliseconds, as hosts run it: it sleeps in poll on the
  // registered descriptors until the next timer is due, calls on_fd for each ready one and
  // on_timer for each timer at its period. Without timers, only the descriptors wake it.
  void RunLoop(int ms, bool withTimers = true);
  // The last size the plug-in asked the host for (gui.request_resize), or 0 x 0.
  uint32_t RequestedWidth() const { return mRequestedWidth; }
  uint32_t RequestedHeight() const { return mRequestedHeight; }

  double Value(clap_id id) const;
  std::vector<uint8_t> SaveState() const;
  bool LoadState(const std::vector<uint8_t>& bytes);
  int Rescans() const { return mRescans; }

private:
  static const void* HostExtension(const clap_host_t* host, const char* id);
  static ClapInstance& Self(const clap_host_t* host) { return *static_cast<ClapInstance*>(host->host_data); }
  static const clap_host_params_t kHostParams;
  static const clap_host_timer_support_t kHostTimers;
  static const clap_host_posix_fd_support_t kHostFds;
  static const clap_host_gui_t kHostGui;
  static uint32_t InSize(const clap_input_events_t* list);
  static const clap_event_header_t* InGet(const clap_input_events_t* list, uint32_t index);
  static bool OutPush(const clap_output_events_t* list, const clap_event_header_t* event);
  void SetEvents(const std::vector<ClapParamEvent>& events);

  clap_host_t mHost{};
  const clap_plugin_t* mPlugin = nullptr;
  const clap_plugin_params_t* mParams = nullptr;
  const clap_plugin_audio_ports_t* mPorts = nullptr;
  const clap_plugin_state_t* mState = nullptr;
  const clap_plugin_latency_t* mLatency = nullptr;
  const clap_plugin_gui_t* mGui = nullptr;
  const clap_plugin_timer_support_t* mTimerSupport = nullptr;
  const clap_plugin_posix_fd_support_t* mFdSupport = nullptr;
  struct Timer
  {
    clap_id id;
    std::chrono::milliseconds period;
    std::chrono::steady_clock::time_point next;
  };
  std::vector<Timer> mTimers;
  struct Fd
  {
    int fd;
    clap_posix_fd_flags_t flags;
  };
  std::vector<Fd> mFds;
  clap_id mNextTimerId = 1;
  int mFlushRequests = 0;
  uint32_t mRequestedWidth = 0;
  uint32_t mRequestedHeight = 0;
  bool mActive = false;
  bool mProcessing = false;
  int mRescans = 0;
  std::vector<clap_event_param_value_t> mEvents;
  std::vector<ClapParamEvent> mSent;
  std::vector<ClapSentEvent> mAllSent;
  clap_input_events_t mIn{};
  clap_output_events_t mOut{};
};
