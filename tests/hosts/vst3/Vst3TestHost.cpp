// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/hosts/vst3/Vst3TestHost.h"

#ifndef _WIN32
#include <poll.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace
{
// The tests' class ID of the bundle's one class: the first the factory lists.
bool FirstClassId(v3_plugin_factory** factory, v3_tuid id)
{
  // Only class index 0 is asked for. The result is false when the factory cannot describe it, and
  // then id is left untouched.
  v3_class_info info{};
  if (v3_cpp_obj(factory)->get_class_info(factory, 0, &info) != V3_OK)
    return false;
  std::memcpy(id, info.class_id, sizeof(v3_tuid));
  return true;
}

// Every host object here answers query_interface with no interface and a nulled pointer. One
// serves as both ref and unref and always returns 1, because each object's lifetime belongs to its
// owning C++ object and is not counted.
v3_result V3_API NoInterface(void*, const v3_tuid, void** obj)
{
  *obj = nullptr;
  return V3_NO_INTERFACE;
}
uint32_t V3_API One(void*) { return 1; }

// The layout is the funknown entries followed by the stream entries. MemoryStream's first member
// points at kStreamTable, so a MemoryStream* read as v3_bstream** reaches this table, and every
// callback receives the MemoryStream itself as self.
struct StreamTable : v3_funknown
{
  v3_bstream stream;
};

v3_result V3_API StreamRead(void* self, void* buffer, int32_t n, int32_t* got)
{
  auto& s = *static_cast<MemoryStream*>(self);
  // A negative n reads nothing, and a read is cut at the bytes left. For example, with 368 bytes
  // at pos 360, a 16-byte read copies 8, reports got = 8 and leaves pos at 368. Later reads copy 0
  // bytes yet still return V3_OK, so only got shows a short read.
  const size_t count = std::min(static_cast<size_t>(std::max(n, 0)), s.data.size() - s.pos);
  if (count > 0)
    std::memcpy(buffer, s.data.data() + s.pos, count);
  s.pos += count;
  if (got)
    *got = static_cast<int32_t>(count);
  return V3_OK;
}
v3_result V3_API StreamWrite(void* self, void* buffer, int32_t n, int32_t* done)
{
  auto& s = *static_cast<MemoryStream*>(self);
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  // Writes always append at the end, whatever pos is; a negative n appends nothing.
  s.data.insert(s.data.end(), bytes, bytes + std::max(n, 0));
  if (done)
    *done = n;
  return V3_OK;
}
// Seeking is refused; Tell reports the read position, which only StreamRead advances.
v3_result V3_API StreamSeek(void*, int64_t, int32_t, int64_t*) { return V3_NOT_IMPLEMENTED; }
v3_result V3_API StreamTell(void* self, int64_t* pos)
{
  *pos = static_cast<int64_t>(static_cast<MemoryStream*>(self)->pos);
  return V3_OK;
}
const StreamTable kStreamTable = {{NoInterface, One, One}, {StreamRead, StreamWrite, StreamSeek, StreamTell}};

struct QueueTable : v3_funknown
{
  v3_param_value_queue queue;
};
v3_param_id V3_API QueueId(void* self) { return static_cast<ParamChanges::Queue*>(self)->id; }
int32_t V3_API QueuePointCount(void* self)
{
  return static_cast<int32_t>(static_cast<ParamChanges::Queue*>(self)->points.size());
}
// Points come back in the order Add appended them, unsorted. An index outside the queue returns
// V3_INVALID_ARG and leaves offset and value untouched.
v3_result V3_API QueuePoint(void* self, int32_t idx, int32_t* offset, double* value)
{
  auto& points = static_cast<ParamChanges::Queue*>(self)->points;
  if (idx < 0 || idx >= static_cast<int32_t>(points.size()))
    return V3_INVALID_ARG;
  *offset = points[static_cast<size_t>(idx)].first;
  *value = points[static_cast<size_t>(idx)].second;
  return V3_OK;
}
// The queues are read-only to the instance: adding points is refused.
v3_result V3_API QueueAddPoint(void*, int32_t, double, int32_t*) { return V3_NOT_IMPLEMENTED; }
const QueueTable kQueueTable = {{NoInterface, One, One}, {QueueId, QueuePointCount, QueuePoint, QueueAddPoint}};

struct HandlerTable : v3_funknown
{
  v3_component_handler handler;
};
// Every handler callback appends one text line to calls. std::to_string formats a double with six
// decimals, so a perform of 0.5 on ID 3 is recorded as "perform 3 0.500000".
void Record(void* self, std::string call) { static_cast<ComponentHandler*>(self)->calls.push_back(std::move(call)); }
v3_result V3_API BeginEdit(void* self, v3_param_id id)
{
  Record(self, "begin " + std::to_string(id));
  return V3_OK;
}
v3_result V3_API PerformEdit(void* self, v3_param_id id, double value)
{
  Record(self, "perform " + std::to_string(id) + " " + std::to_string(value));
  return V3_OK;
}
v3_result V3_API EndEdit(void* self, v3_param_id id)
{
  Record(self, "end " + std::to_string(id));
  return V3_OK;
}
v3_result V3_API Restart(void* self, int32_t flags)
{
  Record(self, "restart " + std::to_string(flags));
  return V3_OK;
}
const HandlerTable kHandlerTable = {{NoInterface, One, One}, {BeginEdit, PerformEdit, EndEdit, Restart}};
} // namespace

struct ParamChangesThunks
{
  struct Table : v3_funknown
  {
    v3_param_changes changes;
  };
  // A friend of ParamChanges so the static callbacks can reach mQueues; self is the ParamChanges
  // object, whose first member points at kTable.
  static int32_t V3_API Count(void* self) { return static_cast<int32_t>(static_cast<ParamChanges*>(self)->mQueues.size()); }
  static v3_param_value_queue** V3_API Data(void* self, int32_t idx)
  {
    auto& queues = static_cast<ParamChanges*>(self)->mQueues;
    if (idx < 0 || idx >= static_cast<int32_t>(queues.size()))
      return nullptr;
    // Each Queue starts with a pointer to kQueueTable, so a vector element's address serves as the
    // queue's interface pointer. That pointer stays valid only while mQueues does not reallocate.
    return reinterpret_cast<v3_param_value_queue**>(&queues[static_cast<size_t>(idx)]);
  }
  // No output parameter changes are offered; the instance gets null.
  static v3_param_value_queue** V3_API AddData(void*, v3_param_id*, int32_t*) { return nullptr; }
  static const Table kTable;
};
const ParamChangesThunks::Table ParamChangesThunks::kTable = {{NoInterface, One, One}, {Count, Data, AddData}};

ParamChanges::ParamChanges()
  : mVtbl(&ParamChangesThunks::kTable)
{
  // vector::clear keeps the capacity, so after Clear too, up to 512 distinct IDs can be added
  // without reallocating and invalidating queue pointers.
  mQueues.reserve(512); // queue addresses stay put while the instance reads them
}

// IDs are found by a linear search. A repeated ID appends its point to that ID's queue in call
// order, with no sorting or merging. Add(5, 100, 0.9) then Add(5, 700, 0.1) gives one queue of two
// points; a new ID opens a queue at the end.
void ParamChanges::Add(v3_param_id id, int32_t offset, double value)
{
  for (Queue& queue : mQueues)
  {
    if (queue.id == id)
    {
      queue.points.emplace_back(offset, value);
      return;
    }
  }
  mQueues.push_back({&kQueueTable, id, {{offset, value}}});
}

MemoryStream::MemoryStream()
  : vtbl(&kStreamTable)
{
}

MemoryStream::MemoryStream(std::vector<uint8_t> bytes)
  : vtbl(&kStreamTable)
  , data(std::move(bytes))
{
}

ComponentHandler::ComponentHandler()
  : vtbl(&kHandlerTable)
{
}

#ifndef _WIN32
// The host frame and its run loop, for the editor (which the Windows plug-in does not have yet).
struct HostFrameThunks
{
  struct FrameTable : v3_funknown
  {
    v3_plugin_frame frame;
  };
  struct RunLoopTable : v3_funknown
  {
    v3_run_loop loop;
  };
  // Both slots carry the same owner, so a callback reached through either the frame or the run
  // loop lands on one Vst3HostFrame.
  static Vst3HostFrame& Of(void* self) { return *static_cast<Vst3HostFrame::Slot*>(self)->owner; }

  // Either slot answers for both interfaces: the run-loop IID gets mRunLoop, and the frame or
  // funknown IID gets mFrame. Nothing is reference-counted.
  static v3_result V3_API Query(void* self, const v3_tuid iid, void** obj)
  {
    Vst3HostFrame& host = Of(self);
    if (v3_tuid_match(iid, v3_run_loop_iid))
      *obj = &host.mRunLoop;
    else if (v3_tuid_match(iid, v3_plugin_frame_iid) || v3_tuid_match(iid, v3_funknown_iid))
      *obj = &host.mFrame;
    else
    {
      *obj = nullptr;
      return V3_NO_INTERFACE;
    }
    return V3_OK;
  }
  // Each requested rect is recorded, and then the view is told that size right away, so every
  // resize request is granted; the view's on_size result is returned.
  static v3_result V3_API ResizeView(void* self, v3_plugin_view** view, v3_view_rect* rect)
  {
    Of(self).resizes.push_back(*rect);
    return v3_cpp_obj(view)->on_size(view, rect);
  }
  // A null handler or negative descriptor is refused. Otherwise the pair is appended, duplicates
  // included.
  static v3_result V3_API RegisterFd(void* self, v3_event_handler** handler, int fd)
  {
    if (!handler || fd < 0)
      return V3_INVALID_ARG;
    Of(self).fdHandlers.push_back({handler, fd});
    return V3_OK;
  }
  // Removes only the first entry for this handler. An unknown handler fails the test and returns
  // V3_INVALID_ARG.
  static v3_result V3_API UnregisterFd(void* self, v3_event_handler** handler)
  {
    auto& handlers = Of(self).fdHandlers;
    const auto found = std::find_if(handlers.begin(), handlers.end(), [&](const auto& h) { return h.handler == handler; });
    EXPECT_NE(found, handlers.end());
    if (found == handlers.end())
      return V3_INVALID_ARG;
    handlers.erase(found);
    return V3_OK;
  }
  static v3_result V3_API RegisterTimer(void* self, v3_timer_handler** handler, uint64_t ms)
  {
    // A zero period fails the test but is still registered. The first call falls one period after
    // registration.
    EXPECT_GT(ms, 0u);
    const std::chrono::milliseconds period(ms);
    Of(self).timers.push_back({handler, period, std::chrono::steady_clock::now() + period});
    return V3_OK;
  }
  static v3_result V3_API UnregisterTimer(void* self, v3_timer_handler** handler)
  {
    auto& timers = Of(self).timers;
    const auto found = std::find_if(timers.begin(), timers.end(), [&](const auto& t) { return t.handler == handler; });
    EXPECT_NE(found, timers.end());
    if (found == timers.end())
      return V3_INVALID_ARG;
    timers.erase(found);
    return V3_OK;
  }
  static const FrameTable kFrameTable;
  static const RunLoopTable kRunLoopTable;
};
const HostFrameThunks::FrameTable HostFrameThunks::kFrameTable = {{Query, One, One}, {ResizeView}};
const HostFrameThunks::RunLoopTable HostFrameThunks::kRunLoopTable = {
  {Query, One, One}, {RegisterFd, UnregisterFd, RegisterTimer, UnregisterTimer}};

// Each slot holds this object's address, so that address must stay fixed while a view holds the
// frame or run-loop pointer.
Vst3HostFrame::Vst3HostFrame()
  : mFrame{&HostFrameThunks::kFrameTable, this}
  , mRunLoop{&HostFrameThunks::kRunLoopTable, this}
{
}

// A handler may register or unregister others (or itself): each is looked up again before its
// call, and the lists are read afresh on every turn.
void Vst3HostFrame::Run(int ms, bool withTimers)
{
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
  for (Clock::time_point now = Clock::now(); now < end; now = Clock::now())
  {
    // The loop wakes at the end of the run, or at the earliest timer deadline when timers are
    // driven.
    Clock::time_point wake = end;
    if (withTimers)
      for (const Timer& t : timers)
        wake = std::min(wake, t.next);
    std::vector<pollfd> fds;
    for (const FdHandler& h : fdHandlers)
      fds.push_back({h.fd, POLLIN, 0});
    const double waitMs = std::chrono::duration<double, std::milli>(wake - now).count();
    ::poll(fds.data(), fds.size(), std::max(0, static_cast<int>(std::ceil(waitMs))));
    for (const pollfd& p : fds)
    {
      // Each descriptor's handler is looked up again after poll, because a handler called earlier
      // in this pass may have unregistered it. An error or hang-up also counts as ready.
      const auto found = std::find_if(fdHandlers.begin(), fdHandlers.end(), [&](const auto& h) { return h.fd == p.fd; });
      if ((p.revents & (POLLIN | POLLERR | POLLHUP)) && found != fdHandlers.end())
        v3_cpp_obj(found->handler)->on_fd_is_set(found->handler, p.fd);
    }
    if (!withTimers)
      continue;
    // Due timers are collected first and called afterwards, each only if still registered, since
    // an on_timer call may unregister other timers.
    std::vector<v3_timer_handler**> due;
    for (Timer& t : timers)
      if (Clock::now() >= t.next)
      {
        // The deadline advances by one period but never stays in the past. With a period of 10,
        // next at 100 and now at 135, next becomes 135, so a loop that fell behind fires once
        // instead of in a burst.
        t.next = std::max(t.next + t.period, Clock::now());
        due.push_back(t.handler);
      }
    for (v3_timer_handler** handler : due)
      if (std::any_of(timers.begin(), timers.end(), [&](const Timer& t) { return t.handler == handler; }))
        v3_cpp_obj(handler)->on_timer(handler);
  }
}

#endif

namespace
{
// Where the bundle keeps its library, and the module entry and exit that hosts call around the
// factory: ModuleEntry(handle) and ModuleExit on Linux, InitDll() and ExitDll on Windows.
#ifdef _WIN32
constexpr const char* kBundleLibrary = "/Tidelark.vst3/Contents/x86_64-win/Tidelark.vst3";
// Windows entry: false when InitDll is missing or returns false.
bool EnterModule(const LoadedModule& module)
{
  auto entry = reinterpret_cast<bool (*)()>(module.Symbol("InitDll"));
  return entry && entry();
}
constexpr const char* kModuleExit = "ExitDll";
#else
constexpr const char* kBundleLibrary = "/Tidelark.vst3/Contents/x86_64-linux/Tidelark.so";
bool EnterModule(const LoadedModule& module)
{
  auto entry = reinterpret_cast<bool (*)(void*)>(module.Symbol("ModuleEntry"));
  return entry && entry(module.Handle());
}
constexpr const char* kModuleExit = "ModuleExit";
#endif
} // namespace

// TIDELARK_VST3_PATH joined with the platform's library path inside the bundle.
std::string Vst3BundleLibrary() { return std::string(TIDELARK_VST3_PATH) + kBundleLibrary; }

// On a failed load, or a missing GetPluginFactory or entry, mError is set and mFactory stays null,
// so Valid() is false.
Vst3Module::Vst3Module(const std::string& soPath)
  : mModule(std::make_unique<LoadedModule>(soPath))
{
  if (!mModule->Loaded())
  {
    mError = mModule->Error();
    return;
  }
  auto getFactory = reinterpret_cast<v3_plugin_factory** (*)()>(Symbol("GetPluginFactory"));
  // ModuleEntry runs before the factory is fetched, and only if GetPluginFactory was found.
  if (!getFactory || !EnterModule(*mModule))
  {
    mError = "no entry points";
    return;
  }
  mFactory = getFactory();
}

// mModule stays null here, so Symbol returns null and no entry or exit runs.
Vst3Module::Vst3Module(void* (*getPluginFactory)())
  : mFactory(static_cast<v3_plugin_factory**>(getPluginFactory()))
{
}

// ModuleExit runs whenever the library loaded, even if ModuleEntry failed. The library itself is
// released afterwards, when mModule is destroyed.
Vst3Module::~Vst3Module()
{
  if (mModule && mModule->Loaded())
  {
    if (auto exit = reinterpret_cast<bool (*)()>(Symbol(kModuleExit)))
      exit();
  }
}

void* Vst3Module::Symbol(const char* name) const { return mModule ? mModule->Symbol(name) : nullptr; }

// Failures are reported through gtest rather than thrown, and the instance is left with null
// pointers that SetActive and the destructor check.
Vst3TestInstance::Vst3TestInstance(Vst3Module& module, double sampleRate, int maxBlock, int32_t sampleSize)
  : mSampleSize(sampleSize)
  , mMaxBlock(maxBlock)
{
  v3_plugin_factory** factory = module.Factory();
  v3_tuid classId{};
  if (!factory || !FirstClassId(factory, classId))
  {
    ADD_FAILURE() << "no class";
    return;
  }
  void* obj = nullptr;
  if (v3_cpp_obj(factory)->create_instance(factory, classId, v3_component_iid, &obj) != V3_OK || !obj)
  {
    ADD_FAILURE() << "create_instance failed";
    return;
  }
  mComponent = static_cast<v3_component**>(obj);
  // Initialised with no host context; processor and controller are then queried from the same
  // component object.
  EXPECT_EQ(v3_cpp_obj_initialize(mComponent, nullptr), V3_OK);
  EXPECT_EQ(v3_cpp_obj_query_interface(mComponent, v3_audio_processor_iid, &mProcessor), V3_OK);
  EXPECT_EQ(v3_cpp_obj_query_interface(mComponent, v3_edit_controller_iid, &mController), V3_OK);
  if (!mProcessor || !mController)
    return;
  EXPECT_EQ(v3_cpp_obj(mController)->set_component_handler(mController, mHandler.Get()), V3_OK);
  v3_speaker_arrangement inputs[2] = {V3_SPEAKER_L | V3_SPEAKER_R, V3_SPEAKER_L | V3_SPEAKER_R};
  v3_speaker_arrangement outputs[1] = {V3_SPEAKER_L | V3_SPEAKER_R};
  EXPECT_EQ(v3_cpp_obj(mProcessor)->set_bus_arrangements(mProcessor, inputs, 2, outputs, 1), V3_OK);
  // Bus 1 is the side-chain input; it is activated here, before processing is set up.
  EXPECT_EQ(v3_cpp_obj(mComponent)->activate_bus(mComponent, V3_AUDIO, V3_INPUT, 1, true), V3_OK);
  v3_process_setup setup{V3_REALTIME, sampleSize, maxBlock, sampleRate};
  EXPECT_EQ(v3_cpp_obj(mProcessor)->can_process_sample_size(mProcessor, sampleSize), V3_OK);
  EXPECT_EQ(v3_cpp_obj(mProcessor)->setup_processing(mProcessor, &setup), V3_OK);
  SetActive(true);
}

// Does nothing when already in the requested state or when there is no component. Deactivating
// stops processing before set_active(false); activating starts processing after set_active(true).
void Vst3TestInstance::SetActive(bool active)
{
  if (active == mActive || !mComponent)
    return;
  if (!active)
  {
    EXPECT_EQ(v3_cpp_obj(mProcessor)->set_processing(mProcessor, false), V3_OK);
  }
  EXPECT_EQ(v3_cpp_obj(mComponent)->set_active(mComponent, active), V3_OK);
  if (active)
  {
    EXPECT_EQ(v3_cpp_obj(mProcessor)->set_processing(mProcessor, true), V3_OK);
  }
  mActive = active;
}

// The component handler is detached before the controller reference is dropped; terminate comes
// before the component's last unref.
Vst3TestInstance::~Vst3TestInstance()
{
  if (!mComponent)
    return;
  if (mProcessor)
    SetActive(false);
  if (mController)
  {
    v3_cpp_obj(mController)->set_component_handler(mController, nullptr);
    v3_cpp_obj_unref(mController);
  }
  if (mProcessor)
    v3_cpp_obj_unref(mProcessor);
  EXPECT_EQ(v3_cpp_obj_terminate(mComponent), V3_OK);
  v3_cpp_obj_unref(mComponent);
}

v3_result Vst3TestInstance::ProcessBlock(double* const* in, double* const* out, int32_t nFrames, ParamChanges* changes,
                                         double* const* sideChain, uint64_t inSilence, uint64_t* outSilence,
                                         double tempo)
{
  const bool wide = mSampleSize == V3_SAMPLE_64;
  // Six float scratch channels of nFrames (a negative count gives empty ones): 0–1 main input, 2–3
  // side chain, 4–5 output. They are used only for 32-bit samples.
  std::vector<std::vector<float>> narrow(6, std::vector<float>(static_cast<size_t>(std::max(nFrames, 0))));
  std::vector<float*> narrowPtrs(6);
  for (size_t i = 0; i < 6; ++i)
    narrowPtrs[i] = narrow[i].data();
  // With 64-bit samples the buses point straight at the caller's buffers, so the output is written
  // in place.
  double* mainIn[2] = {in[0], in[1]};
  double* scIn[2] = {sideChain ? sideChain[0] : nullptr, sideChain ? sideChain[1] : nullptr};
  double* outs[2] = {out[0], out[1]};
  if (!wide)
  {
    for (int ch = 0; ch < 2; ++ch)
    {
      // For 32-bit samples, the inputs are narrowed to float copies; the side chain is copied only
      // when given.
      std::copy_n(in[ch], nFrames, narrow[static_cast<size_t>(ch)].data());
      if (sideChain)
        std::copy_n(sideChain[ch], nFrames, narrow[static_cast<size_t>(2 + ch)].data());
    }
  }
  v3_audio_bus_buffers inputs[2]{};
  inputs[0].num_channels = 2;
  inputs[0].channel_silence_bitset = inSilence;
  // Without a side chain, the active bus 1 still arrives, with 0 channels and null buffers.
  inputs[1].num_channels = sideChain ? 2 : 0;
  v3_audio_bus_buffers outputs[1]{};
  outputs[0].num_channels = 2;
  if (wide)
  {
    inputs[0].channel_buffers_64 = mainIn;
    inputs[1].channel_buffers_64 = sideChain ? scIn : nullptr;
    outputs[0].channel_buffers_64 = outs;
  }
  else
  {
    inputs[0].channel_buffers_32 = narrowPtrs.data();
    inputs[1].channel_buffers_32 = sideChain ? narrowPtrs.data() + 2 : nullptr;
    outputs[0].channel_buffers_32 = narrowPtrs.data() + 4;
  }
  v3_process_context ctx{};
  // A tempo of 0 or less leaves the context's state at 0, so no tempo is announced.
  if (tempo > 0.0)
  {
    ctx.state = V3_PROCESS_CTX_TEMPO_VALID;
    ctx.bpm = tempo;
  }
  v3_process_data data{};
  data.process_mode = V3_REALTIME;
  data.symbolic_sample_size = mSampleSize;
  data.nframes = nFrames;
  data.num_input_buses = 2;
  data.num_output_buses = 1;
  data.inputs = inputs;
  data.outputs = outputs;
  data.input_params = changes ? changes->Get() : nullptr;
  data.ctx = &ctx;
  const v3_result result = v3_cpp_obj(mProcessor)->process(mProcessor, &data);
  // The 32-bit output reaches out only after process returns, widened back to double.
  if (!wide)
  {
    for (int ch = 0; ch < 2; ++ch)
      std::copy_n(narrow[static_cast<size_t>(4 + ch)].data(), nFrames, out[ch]);
  }
  if (outSilence)
    *outSilence = outputs[0].channel_silence_bitset;
  return result;
}

std::vector<std::vector<double>> Vst3TestInstance::Process(const std::vector<std::vector<double>>& in, int blockSize,
                                                           const std::vector<Vst3Change>& changes,
                                                           const std::vector<std::vector<double>>* sideChain,
                                                           double tempo)
{
  // in must hold two channels of n frames, and sideChain, if given, two channels of at least n.
  // The copies exist because ProcessBlock takes writable pointers.
  const size_t n = in[0].size();
  std::vector<std::vector<double>> inCopy = in;
  std::vector<std::vector<double>> scCopy = sideChain ? *sideChain : std::vector<std::vector<double>>{};
  std::vector<std::vector<double>> out(2, std::vector<double>(n, 0.0));
  ParamChanges queue;
  size_t nextChange = 0;
  // Blocks of blockSize with a shorter last one: n = 1000 and blockSize = 256 give 256, 256, 256,
  // 232.
  for (size_t start = 0; start < n; start += static_cast<size_t>(blockSize))
  {
    const auto frames = static_cast<int32_t>(std::min(n - start, static_cast<size_t>(blockSize)));
    queue.Clear();
    // Changes must be sorted by frame. Each goes to the block holding its frame, with an offset
    // from that block's start: frame 300 in the block starting at 256 gets offset 44. Changes at
    // frame n or later are never sent.
    while (nextChange < changes.size() && changes[nextChange].frame < static_cast<int64_t>(start) + frames)
    {
      const Vst3Change& c = changes[nextChange++];
      queue.Add(c.id, static_cast<int32_t>(c.frame - static_cast<int64_t>(start)), c.normalized);
    }
    double* ins[2] = {inCopy[0].data() + start, inCopy[1].data() + start};
    double* outs[2] = {out[0].data() + start, out[1].data() + start};
    double* scs[2] = {sideChain ? scCopy[0].data() + start : nullptr, sideChain ? scCopy[1].data() + start : nullptr};
    // A failed block is recorded, and processing continues with the next block.
    EXPECT_EQ(ProcessBlock(ins, outs, frames, &queue, sideChain ? scs : nullptr, 0, nullptr, tempo), V3_OK);
  }
  return out;
}

std::vector<uint8_t> Vst3TestInstance::GetState()
{
  MemoryStream stream;
  // A fresh stream collects what the component writes; on failure the test fails and whatever was
  // written is still returned.
  EXPECT_EQ(v3_cpp_obj(mComponent)->get_state(mComponent, stream.Get()), V3_OK);
  return stream.data;
}

v3_result Vst3TestInstance::SetState(std::vector<uint8_t> bytes)
{
  MemoryStream stream(std::move(bytes));
  // The stream starts at position 0, and the result is returned unchecked so that tests can expect
  // refusals.
  return v3_cpp_obj(mComponent)->set_state(mComponent, stream.Get());
}

std::vector<uint8_t> Vst3TestInstance::GetControllerState()
{
  MemoryStream stream;
  EXPECT_EQ(v3_cpp_obj(mController)->get_state(mController, stream.Get()), V3_OK);
  return stream.data;
}

v3_result Vst3TestInstance::SetControllerState(std::vector<uint8_t> bytes)
{
  MemoryStream stream(std::move(bytes));
  return v3_cpp_obj(mController)->set_state(mController, stream.Get());
}

// Read from the edit controller, not the component.
double Vst3TestInstance::Normalized(v3_param_id id)
{
  return v3_cpp_obj(mController)->get_parameter_normalised(mController, id);
}
