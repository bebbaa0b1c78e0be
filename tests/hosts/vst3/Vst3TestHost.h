// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A VST3 host of the tests' own on the interfaces' C headers: the built bundle loaded (LoadedModule),
// its factory, one instance walked through the calls in the order hosts make them, and the host
// objects the instance talks to (a memory stream, parameter change queues, a component handler,
// an editor view's frame with its run loop).

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <travesty/audio_processor.h>
#include <travesty/component.h>
#include <travesty/edit_controller.h>
#include <travesty/factory.h>
#include <travesty/unit.h>
#include <travesty/view.h>

#include "tests/support/LoadedModule.h"

// The bundle's library, loaded for the lifetime of the object (ModuleEntry, then ModuleExit).
class Vst3Module
{
public:
  explicit Vst3Module(const std::string& soPath);
  // The factory of entry points linked into the test itself.
  explicit Vst3Module(void* (*getPluginFactory)());
  ~Vst3Module();
  Vst3Module(const Vst3Module&) = delete;
  Vst3Module& operator=(const Vst3Module&) = delete;

  bool Valid() const { return mFactory != nullptr; }
  const std::string& Error() const { return mError; }
  v3_plugin_factory** Factory() const { return mFactory; }
  void* Symbol(const char* name) const;

private:
  std::unique_ptr<LoadedModule> mModule; // null for the entry points linked into the test
  v3_plugin_factory** mFactory = nullptr;
  std::string mError;
};

// The built bundle's library.
std::string Vst3BundleLibrary();

// A stream in memory, read from the start; a limit makes writes fail beyond it.
struct MemoryStream
{
  MemoryStream();
  explicit MemoryStream(std::vector<uint8_t> bytes);
  v3_bstream** Get() { return reinterpret_cast<v3_bstream**>(this); }

  const void* vtbl;
  std::vector<uint8_t> data;
  size_t pos = 0;
};

// One parameter change the host sends: at frame `frame` of the whole run, the normalised value.
struct Vst3Change
{
  int64_t frame;
  v3_param_id id;
  double normalized;
};

// The parameter changes of one process call, a queue per parameter ID.
class ParamChanges
{
public:
  ParamChanges();
  void Clear() { mQueues.clear(); }
  void Add(v3_param_id id, int32_t offset, double value);
  v3_param_changes** Get() { return reinterpret_cast<v3_param_changes**>(this); }

  struct Queue
  {
    const void* vtbl;
    v3_param_id id;
    std::vector<std::pair<int32_t, double>> points;
  };

private:
  friend struct ParamChangesThunks;
  const void* mVtbl;
  std::vector<Queue> mQueues;
};

// What the instance told the host through its component handler.
struct ComponentHandler
{
  ComponentHandler();
  v3_component_handler** Get() { return reinterpret_cast<v3_component_handler**>(this); }

  const void* vtbl;
  std::vector<std::string> calls; // "begin 3", "perform 3 0.5", "end 3", "restart 4"
};

// An editor view's frame and the host's run loop behind it: the sizes the view asks for, the
// timers and the event handlers it registers. Run drives them as a host's main loop does: it
// sleeps in poll on the registered descriptors until the next timer is due, calls each handler
// whose descriptor is readable and each timer at its period.
class Vst3HostFrame
{
public:
  Vst3HostFrame();
  v3_plugin_frame** Get() { return reinterpret_cast<v3_plugin_frame**>(&mFrame); }

  // The loop for ms milliseconds; without timers, only the descriptors wake it.
  void Run(int ms, bool withTimers = true);

  struct Timer
  {
    v3_timer_handler** handler;
    std::chrono::milliseconds period;
    std::chrono::steady_clock::time_point next;
  };
  struct FdHandler
  {
    v3_event_handler** handler;
    int fd;
  };
  std::vector<Timer> timers;
  std::vector<FdHandler> fdHandlers;
  std::vector<v3_view_rect> resizes;

private:
  friend struct HostFrameThunks;
  struct Slot
  {
    const void* vtbl;
    Vst3HostFrame* owner;
  };
  Slot mFrame;
  Slot mRunLoop;
};

// One instance: created, initialised, its buses and processing set up, active and processing;
// the destructor goes back down in the reverse order.
class Vst3TestInstance
{
public:
  explicit Vst3TestInstance(Vst3Module& module, double sampleRate = 48000.0, int maxBlock = 512,
                            int32_t sampleSize = V3_SAMPLE_64);
  ~Vst3TestInstance();
  Vst3TestInstance(const Vst3TestInstance&) = delete;
  Vst3TestInstance& operator=(const Vst3TestInstance&) = delete;

  v3_component** Component() const { return mComponent; }
  v3_audio_processor** Processor() const { return mProcessor; }
  v3_edit_controller** Controller() const { return mController; }
  ComponentHandler& Handler() { return mHandler; }

  void SetActive(bool active);
  // Processes the stereo input in blocks of blockSize with the changes at their frames (sorted),
  // side-chain silent unless given; 64- or 32-bit samples as set up. Returns the stereo output.
  std::vector<std::vector<double>> Process(const std::vector<std::vector<double>>& in, int blockSize,
                                           const std::vector<Vst3Change>& changes = {},
                                           const std::vector<std::vector<double>>* sideChain = nullptr,
                                           double tempo = 0.0);
  // One process call of nFrames with the given changes (offsets within the block).
  // The side-chain bus gets sideChain's channels (null: none); inSilence flags the main input's
  // channels silent; outSilence receives the output's silence flags.
  v3_result ProcessBlock(double* const* in, double* const* out, int32_t nFrames, ParamChanges* changes,
                         double* const* sideChain = nullptr, uint64_t inSilence = 0, uint64_t* outSilence = nullptr,
                         double tempo = 0.0);

  std::vector<uint8_t> GetState();
  v3_result SetState(std::vector<uint8_t> bytes);
  // The edit controller's own state, saved and restored beside the component's.
  std::vector<uint8_t> GetControllerState();
  v3_result SetControllerState(std::vector<uint8_t> bytes);
  double Normalized(v3_param_id id);

private:
  v3_component** mComponent = nullptr;
  v3_audio_processor** mProcessor = nullptr;
  v3_edit_controller** mController = nullptr;
  ComponentHandler mHandler;
  int32_t mSampleSize;
  int mMaxBlock;
  bool mActive = false;
};
