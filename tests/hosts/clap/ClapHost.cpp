// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/hosts/clap/ClapHost.h"

#ifndef _WIN32
#include <poll.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

// If the library fails to load, the loader's error is kept and mEntry stays null. A missing
// clap_entry or a failed init also leaves mEntry null, so Entry() tells callers whether the module
// is usable.
ClapModule::ClapModule(const std::string& path)
  : mModule(path)
{
  if (!mModule.Loaded())
  {
    mError = mModule.Error();
    return;
  }
  mEntry = static_cast<const clap_plugin_entry_t*>(mModule.Symbol("clap_entry"));
  if (!mEntry || !mEntry->init(path.c_str()))
  {
    mError = "no clap_entry or its init failed";
    // Cleared so that the destructor calls deinit only for an entry whose init succeeded.
    mEntry = nullptr;
  }
}

ClapModule::~ClapModule()
{
  if (mEntry)
    mEntry->deinit();
}

namespace
{
// Backs the stream callbacks of SaveState and LoadState: the bytes plus the offset already read.
struct ByteStream
{
  std::vector<uint8_t> bytes;
  size_t read = 0;
};
} // namespace

// Counts rescans and flush requests and ignores clears. Tests compare FlushRequests before and
// after an action to see that the plug-in asked for a flush.
const clap_host_params_t ClapInstance::kHostParams = {
  [](const clap_host_t* host, clap_param_rescan_flags) { ++Self(host).mRescans; },
  [](const clap_host_t*, clap_id, clap_param_clear_flags) {},
  [](const clap_host_t* host) { ++Self(host).mFlushRequests; },
};

const clap_host_timer_support_t ClapInstance::kHostTimers = {
  [](const clap_host_t* host, uint32_t periodMs, clap_id* id) {
    ClapInstance& self = Self(host);
    // Refuses a null id slot or a zero period. Ids come from an increasing counter, and the first
    // firing is one period after registration: a 30 ms timer registered at time t is first due at
    // t + 30 ms.
    if (!id || periodMs == 0)
      return false;
    *id = self.mNextTimerId++;
    const std::chrono::milliseconds period(periodMs);
    self.mTimers.push_back({*id, period, std::chrono::steady_clock::now() + period});
    return true;
  },
  [](const clap_host_t* host, clap_id id) {
    auto& timers = Self(host).mTimers;
    // Unregistering an unknown id returns false and leaves the list unchanged.
    const auto found = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.id == id; });
    if (found == timers.end())
      return false;
    timers.erase(found);
    return true;
  },
};

// A descriptor is registered once; modify and unregister only a registered one.
const clap_host_posix_fd_support_t ClapInstance::kHostFds = {
  [](const clap_host_t* host, int fd, clap_posix_fd_flags_t flags) {
    auto& fds = Self(host).mFds;
    // Refuses negative descriptors, empty flags and a descriptor already registered, so each fd
    // appears at most once in mFds.
    if (fd < 0 || flags == 0 || std::any_of(fds.begin(), fds.end(), [&](const Fd& f) { return f.fd == fd; }))
      return false;
    fds.push_back({fd, flags});
    return true;
  },
  [](const clap_host_t* host, int fd, clap_posix_fd_flags_t flags) {
    auto& fds = Self(host).mFds;
    const auto found = std::find_if(fds.begin(), fds.end(), [&](const Fd& f) { return f.fd == fd; });
    // Modifying needs a registered descriptor and nonzero flags.
    if (found == fds.end() || flags == 0)
      return false;
    found->flags = flags;
    return true;
  },
  [](const clap_host_t* host, int fd) {
    auto& fds = Self(host).mFds;
    const auto found = std::find_if(fds.begin(), fds.end(), [&](const Fd& f) { return f.fd == fd; });
    if (found == fds.end())
      return false;
    fds.erase(found);
    return true;
  },
};

// The plug-in's resize requests are recorded and accepted. Requests to show or hide are refused,
// and hint changes and closing are ignored. RequestedWidth stays 0 unless the plug-in asked for a
// size itself.
const clap_host_gui_t ClapInstance::kHostGui = {
  [](const clap_host_t*) {},
  [](const clap_host_t* host, uint32_t width, uint32_t height) {
    Self(host).mRequestedWidth = width;
    Self(host).mRequestedHeight = height;
    return true;
  },
  [](const clap_host_t*) { return false; },
  [](const clap_host_t*) { return false; },
  [](const clap_host_t*, bool) {},
};

ClapInstance::ClapInstance(const clap_plugin_entry_t& entry)
{
  mHost.clap_version = CLAP_VERSION;
  // Every static callback finds its instance through host_data, and the event lists do the same
  // through their ctx fields.
  mHost.host_data = this;
  mHost.name = "tidelark clap test host";
  mHost.vendor = "";
  mHost.url = "";
  mHost.version = "1";
  mHost.get_extension = HostExtension;
  mHost.request_restart = [](const clap_host_t*) {};
  mHost.request_process = [](const clap_host_t*) {};
  mHost.request_callback = [](const clap_host_t*) {};
  mIn.ctx = this;
  mIn.size = InSize;
  mIn.get = InGet;
  mOut.ctx = this;
  mOut.try_push = OutPush;

  const auto* factory = static_cast<const clap_plugin_factory_t*>(entry.get_factory(CLAP_PLUGIN_FACTORY_ID));
  // Only the factory's first plug-in is created. If anything fails, mPlugin stays null, and the
  // destructor then does nothing.
  if (!factory || factory->get_plugin_count(factory) < 1)
    return;
  const clap_plugin_descriptor_t* descriptor = factory->get_plugin_descriptor(factory, 0);
  mPlugin = factory->create_plugin(factory, &mHost, descriptor->id);
  if (!mPlugin)
    return;
  if (!mPlugin->init(mPlugin))
  {
    // The plug-in is destroyed at once after a failed init, so it is never deactivated or
    // destroyed a second time.
    mPlugin->destroy(mPlugin);
    mPlugin = nullptr;
    return;
  }
  // Each extension pointer is null when the plug-in lacks that extension. Callers such as Flush,
  // Value and the state functions use them without checking.
  mParams = static_cast<const clap_plugin_params_t*>(mPlugin->get_extension(mPlugin, CLAP_EXT_PARAMS));
  mPorts = static_cast<const clap_plugin_audio_ports_t*>(mPlugin->get_extension(mPlugin, CLAP_EXT_AUDIO_PORTS));
  mState = static_cast<const clap_plugin_state_t*>(mPlugin->get_extension(mPlugin, CLAP_EXT_STATE));
  mLatency = static_cast<const clap_plugin_latency_t*>(mPlugin->get_extension(mPlugin, CLAP_EXT_LATENCY));
  mGui = static_cast<const clap_plugin_gui_t*>(mPlugin->get_extension(mPlugin, CLAP_EXT_GUI));
  mTimerSupport =
    static_cast<const clap_plugin_timer_support_t*>(mPlugin->get_extension(mPlugin, CLAP_EXT_TIMER_SUPPORT));
  mFdSupport =
    static_cast<const clap_plugin_posix_fd_support_t*>(mPlugin->get_extension(mPlugin, CLAP_EXT_POSIX_FD_SUPPORT));
  // OutPush refuses events once mAllSent is full, and SetEvents only clears these vectors.
  // Together they keep the storage from growing past this reservation.
  mEvents.reserve(4096);
  mSent.reserve(4096);
  mAllSent.reserve(4096);
}

ClapInstance::~ClapInstance()
{
  if (!mPlugin)
    return;
  // Processing is stopped and the plug-in deactivated before destroy.
  Deactivate();
  mPlugin->destroy(mPlugin);
}

// Serves only params, timer support, gui and posix fd support; every other id gets null.
const void* ClapInstance::HostExtension(const clap_host_t*, const char* id)
{
  if (std::strcmp(id, CLAP_EXT_PARAMS) == 0)
    return &kHostParams;
  if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0)
    return &kHostTimers;
  if (std::strcmp(id, CLAP_EXT_GUI) == 0)
    return &kHostGui;
  if (std::strcmp(id, CLAP_EXT_POSIX_FD_SUPPORT) == 0)
    return &kHostFds;
  return nullptr;
}

// A callback may register or unregister timers and descriptors (its own among them): each is
// looked up again before its call, and the lists are read afresh on every turn.
void ClapInstance::RunLoop(int ms, bool withTimers)
{
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
  for (Clock::time_point now = Clock::now(); now < end; now = Clock::now())
  {
    // The loop sleeps until the earliest timer falls due, or until the deadline when timers are
    // off.
    Clock::time_point wake = end;
    if (withTimers)
      for (const Timer& t : mTimers)
        wake = std::min(wake, t.next);
#ifdef _WIN32
    // The Windows plug-in has no editor, so no descriptor is registered: the loop only waits.
    std::this_thread::sleep_until(wake);
#else
    // The poll set is rebuilt on each turn, because callbacks may have changed mFds since the last
    // one.
    std::vector<pollfd> fds;
    for (const Fd& f : mFds)
      fds.push_back({f.fd, static_cast<short>(((f.flags & CLAP_POSIX_FD_READ) ? POLLIN : 0) |
                                              ((f.flags & CLAP_POSIX_FD_WRITE) ? POLLOUT : 0)),
                     0});
    // The wait is rounded up and never negative: 2.3 ms polls for 3 ms. With no descriptors, poll
    // only sleeps.
    const double waitMs = std::chrono::duration<double, std::milli>(wake - now).count();
    ::poll(fds.data(), fds.size(), std::max(0, static_cast<int>(std::ceil(waitMs))));
    for (const pollfd& p : fds)
    {
      // Hang-ups and errors are both reported to the plug-in as CLAP_POSIX_FD_ERROR.
      const clap_posix_fd_flags_t ready = ((p.revents & POLLIN) ? CLAP_POSIX_FD_READ : 0) |
                                          ((p.revents & POLLOUT) ? CLAP_POSIX_FD_WRITE : 0) |
                                          ((p.revents & (POLLERR | POLLHUP)) ? CLAP_POSIX_FD_ERROR : 0);
      // The descriptor is checked again because an earlier on_fd in this same pass may have
      // unregistered it.
      if (ready && mFdSupport && std::any_of(mFds.begin(), mFds.end(), [&](const Fd& f) { return f.fd == p.fd; }))
        mFdSupport->on_fd(mPlugin, p.fd, ready);
    }
#endif
    if (!withTimers || !mTimerSupport)
      continue;
    // Due ids are gathered first and called afterwards, since on_timer may add or erase timers and
    // would invalidate this iteration.
    std::vector<clap_id> due;
    for (Timer& t : mTimers)
      if (Clock::now() >= t.next)
      {
        // A late timer is moved to now rather than replaying each missed period. For a period of
        // 10 with next at 100 and now at 135, next becomes 135: it fires once now and once more on
        // a following turn.
        t.next = std::max(t.next + t.period, Clock::now());
        due.push_back(t.id);
      }
    for (const clap_id id : due)
      if (std::any_of(mTimers.begin(), mTimers.end(), [&](const Timer& t) { return t.id == id; }))
        mTimerSupport->on_timer(mPlugin, id);
  }
}

// Reports the events that the last SetEvents call built.
uint32_t ClapInstance::InSize(const clap_input_events_t* list)
{
  return static_cast<uint32_t>(static_cast<const ClapInstance*>(list->ctx)->mEvents.size());
}

const clap_event_header_t* ClapInstance::InGet(const clap_input_events_t* list, uint32_t index)
{
  const auto& events = static_cast<const ClapInstance*>(list->ctx)->mEvents;
  // An out-of-range index yields null.
  return index < events.size() ? &events[index].header : nullptr;
}

bool ClapInstance::OutPush(const clap_output_events_t* list, const clap_event_header_t* event)
{
  auto* self = static_cast<ClapInstance*>(list->ctx);
  // Refuses pushes when full, so the reserved storage is never reallocated during processing.
  if (self->mAllSent.size() == self->mAllSent.capacity())
    return false;
  // Parameter values go into both lists: mSent keeps their sample time, and mAllSent keeps their
  // order among gestures. Gestures are recorded with a value of 0, and every other event type is
  // refused.
  if (event->type == CLAP_EVENT_PARAM_VALUE)
  {
    const auto* value = reinterpret_cast<const clap_event_param_value_t*>(event);
    self->mSent.push_back({event->time, value->param_id, value->value});
    self->mAllSent.push_back({event->type, value->param_id, value->value});
    return true;
  }
  if (event->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || event->type == CLAP_EVENT_PARAM_GESTURE_END)
  {
    const auto* gesture = reinterpret_cast<const clap_event_param_gesture_t*>(event);
    self->mAllSent.push_back({event->type, gesture->param_id, 0.0});
    return true;
  }
  return false;
}

// Reuses the storage reserved at construction: no allocation for up to 4096 events.
void ClapInstance::SetEvents(const std::vector<ClapParamEvent>& events)
{
  // The sent lists are cleared as well, so after a call they hold only that call's output. That is
  // how a second Flush can be checked to send nothing.
  mEvents.clear();
  mSent.clear();
  mAllSent.clear();
  for (const ClapParamEvent& e : events)
  {
    clap_event_param_value_t event{};
    // The header fields are size, time, space, type and flags. The -1 values for note, port,
    // channel and key leave the value unbound to any of them.
    event.header = {sizeof event, e.time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    event.param_id = e.id;
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = e.value;
    mEvents.push_back(event);
  }
}

bool ClapInstance::Activate(double sampleRate, uint32_t maxFrames)
{
  // Calling this again while active returns true without activating twice. It returns true only
  // when activation and start_processing both succeed.
  if (mActive)
    return true;
  mActive = mPlugin->activate(mPlugin, sampleRate, 1, maxFrames);
  if (mActive)
    mProcessing = mPlugin->start_processing(mPlugin);
  return mActive && mProcessing;
}

void ClapInstance::Deactivate()
{
  if (mProcessing)
    mPlugin->stop_processing(mPlugin);
  if (mActive)
    mPlugin->deactivate(mPlugin);
  // Both flags are cleared, so later calls, including the destructor's, skip the plug-in's calls.
  mProcessing = mActive = false;
}

namespace
{
// Fills data64 for double-sized samples and data32 otherwise. The const_cast is needed because the
// CLAP buffer fields are non-const pointer arrays.
template <typename T>
clap_audio_buffer_t Buffer(const std::vector<T*>& channels)
{
  clap_audio_buffer_t buffer{};
  buffer.channel_count = static_cast<uint32_t>(channels.size());
  if constexpr (sizeof(std::remove_const_t<T>) == sizeof(double))
    buffer.data64 = const_cast<double**>(channels.data());
  else
    buffer.data32 = const_cast<float**>(channels.data());
  return buffer;
}

template <typename T>
int ProcessWith(const clap_plugin_t* plugin, const std::vector<const T*>& in, const std::vector<const T*>& sideChain,
                const std::vector<T*>& out, uint32_t frames, const clap_input_events_t* events,
                const clap_output_events_t* sent, double tempo)
{
  clap_audio_buffer_t inputs[2] = {Buffer(in), Buffer(sideChain)};
  clap_audio_buffer_t outputs[1] = {Buffer(out)};
  clap_event_transport_t transport{};
  transport.header = {sizeof transport, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
  transport.flags = CLAP_TRANSPORT_HAS_TEMPO;
  transport.tempo = tempo;
  clap_process_t process{};
  // A steady_time of -1 tells the plug-in no sample clock is available.
  process.steady_time = -1;
  process.frames_count = frames;
  // A transport is passed only for a positive tempo, so Process32's 0.0 means the plug-in sees no
  // transport.
  process.transport = tempo > 0.0 ? &transport : nullptr;
  process.audio_inputs = inputs;
  // The side chain counts as a second input only when it has channels.
  process.audio_inputs_count = sideChain.empty() ? 1 : 2;
  process.audio_outputs = outputs;
  process.audio_outputs_count = 1;
  process.in_events = events;
  process.out_events = sent;
  return plugin->process(plugin, &process);
}
} // namespace

int ClapInstance::Process64(const std::vector<const double*>& in, const std::vector<const double*>& sideChain,
                            const std::vector<double*>& out, uint32_t frames, const std::vector<ClapParamEvent>& events,
                            double tempo)
{
  SetEvents(events);
  return ProcessWith(mPlugin, in, sideChain, out, frames, &mIn, &mOut, tempo);
}

int ClapInstance::Process32(const std::vector<const float*>& in, const std::vector<const float*>& sideChain,
                            const std::vector<float*>& out, uint32_t frames, const std::vector<ClapParamEvent>& events)
{
  SetEvents(events);
  return ProcessWith(mPlugin, in, sideChain, out, frames, &mIn, &mOut, 0.0);
}

void ClapInstance::Flush(const std::vector<ClapParamEvent>& events)
{
  SetEvents(events);
  // Input values are applied, and output events are collected in the sent lists, outside of
  // processing.
  mParams->flush(mPlugin, &mIn, &mOut);
}

double ClapInstance::Value(clap_id id) const
{
  double value = 0.0;
  // When the plug-in cannot report the id, -12345.0 is returned so that a test comparing values
  // fails visibly.
  return mParams->get_value(mPlugin, id, &value) ? value : -12345.0;
}

std::vector<uint8_t> ClapInstance::SaveState() const
{
  ByteStream stream;
  clap_ostream_t out{&stream, [](const clap_ostream_t* s, const void* buffer, uint64_t size) -> int64_t {
                       // Takes at most 100 bytes per call, as a host's stream may.
                       auto* bytes = static_cast<ByteStream*>(s->ctx);
                       // A 250-byte write is taken as 100, 100 and 50 over three calls; the
                       // plug-in must keep writing until all is taken.
                       const uint64_t n = std::min<uint64_t>(size, 100);
                       const auto* src = static_cast<const uint8_t*>(buffer);
                       bytes->bytes.insert(bytes->bytes.end(), src, src + n);
                       return static_cast<int64_t>(n);
                     }};
  // A failed save yields an empty vector.
  if (!mState->save(mPlugin, &out))
    return {};
  return stream.bytes;
}

bool ClapInstance::LoadState(const std::vector<uint8_t>& bytes)
{
  ByteStream stream{bytes, 0};
  clap_istream_t in{&stream, [](const clap_istream_t* s, void* buffer, uint64_t size) -> int64_t {
                      // Gives at most 100 bytes per call, as a host's stream may.
                      auto* bytes = static_cast<ByteStream*>(s->ctx);
                      // The read is limited by what remains. At the end it returns 0, and a
                      // 250-byte state is read as 100, 100, 50 and then 0.
                      const uint64_t n = std::min<uint64_t>({size, 100, bytes->bytes.size() - bytes->read});
                      if (n > 0)
                        std::memcpy(buffer, bytes->bytes.data() + bytes->read, n);
                      bytes->read += n;
                      return static_cast<int64_t>(n);
                    }};
  return mState->load(mPlugin, &in);
}
