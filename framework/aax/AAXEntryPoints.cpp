// SPDX-License-Identifier: GPL-3.0-or-later
// The seven exported entry points and the function tables behind them.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "framework/aax/AAXApi.h"
#include "framework/aax/AAXDescription.h"
#include "framework/aax/AAXPlugFactory.h"
#include "framework/aax/IPlugAAX.h"

// extern "C" keeps these names unmangled so the host can look them up by name, and default
// visibility exports them even when other symbols are hidden.
#define AAX_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
// Plug-in instances and views are counted together: each Create and CreateView adds one, each
// Destroy and DestroyView takes one, and ACFCanUnloadNow allows unloading only at zero.
std::atomic<int> gLiveObjects{0};

// The process-wide creation lock, created on first use.
std::mutex& CreationLock()
{
  // A function-local static is constructed once, on the first call, even when threads reach it
  // together.
  static std::mutex lock;
  return lock;
}

// For an effect ID e, the two class IDs are e.plugin and e.view.
std::string ClassID(const char* suffix) { return std::string(GetAAXPlugInfo().effectID) + suffix; }

struct HostInstance
{
  // Members are built in declaration order, so object is filled from made before aax binds to its
  // plug and processor, which are one object seen through two interfaces.
  explicit HostInstance(AAXPlugObject made)
    : object(std::move(made))
    , aax(*this->object.plug, *this->object.processor)
  {
  }
  // Destruction runs in reverse declaration order, so aax, declared after object, is destroyed
  // first and unhooks itself while the plug-in still exists.
  AAXPlugObject object;
  IPlugAAX aax; // the host's side of the object; let go before the object goes
  IPlugProcessor* processor = object.processor;
  // These channel counts are written by a successful Initialize and read by Process, and they stay
  // zero until then.
  int nMainInputs = 0;
  int nSideChainInputs = 0;
  int nOutputs = 0;
  // Set only at the end of a successful Initialize and cleared at the start of every Initialize;
  // Process refuses to run while it is false.
  bool initialized = false;
};

HostInstance* AsHost(void* instance) { return static_cast<HostInstance*>(instance); }

// ---- Plug-in class ----
AAX_Result Create(void** instance)
{
  if (!instance)
    return kAAXErrorNullArgument;
  HostInstance* host = nullptr;
  {
    std::lock_guard<std::mutex> lock(CreationLock());
    // MakePlug runs under the process-wide lock, so two instances are never constructed at once.
    host = new HostInstance(MakePlug());
  }
  *instance = host;
  gLiveObjects.fetch_add(1);
  return kAAXSuccess;
}

AAX_Result Destroy(void* instance)
{
  if (!instance)
    return kAAXErrorNullArgument;
  delete AsHost(instance);
  gLiveObjects.fetch_sub(1);
  return kAAXSuccess;
}

AAX_Result Initialize(void* instance, double sampleRate, int32_t maxBlockSize, int32_t nMainInputs,
                      int32_t nSideChainInputs, int32_t nOutputs)
{
  if (!instance)
    return kAAXErrorNullArgument;
  HostInstance* host = AsHost(instance);
  IPlugProcessor* processor = host->processor;
  // A refused configuration leaves the instance uninitialised, also one initialised before, so that
  // it never processes at a configuration the host has left. A NaN rate fails every comparison.
  host->initialized = false;
  // The accepted ranges are one or two main inputs, zero to two side-chain inputs, one or two
  // outputs, and a block of at least one frame.
  if (nMainInputs < 1 || nMainInputs > 2 || nSideChainInputs < 0 || nSideChainInputs > 2 || nOutputs < 1 ||
      nOutputs > 2 || maxBlockSize < 1)
    return kAAXErrorInvalidArgument;
  if (!AcceptsSampleRate(host->aax.Plug().GetConfig(), sampleRate))
    return kAAXErrorInvalidArgument;
  // RegisterHostParameters does nothing once parameters exist, so a second Initialize keeps the
  // host parameter list and its stored values.
  host->aax.RegisterHostParameters();
  processor->SetBlockSize(maxBlockSize);
  // The processor sees main and side-chain inputs as one set: two main inputs and one side-chain
  // input give three input connections.
  processor->SetChannelConnections(kInput, nMainInputs + nSideChainInputs);
  processor->SetChannelConnections(kOutput, nOutputs);
  processor->SetSampleRate(sampleRate);
  // OnReset comes after the block size, channels and rate are set, so the reset sees the new
  // configuration.
  processor->OnReset();
  host->nMainInputs = nMainInputs;
  host->nSideChainInputs = nSideChainInputs;
  host->nOutputs = nOutputs;
  host->initialized = true;
  return kAAXSuccess;
}

AAX_Result GetNumberOfParameters(void* instance, int32_t* count)
{
  if (!instance || !count)
    return kAAXErrorNullArgument;
  *count = AsHost(instance)->aax.NHostParameters();
  return kAAXSuccess;
}

AAX_Result GetParameterInfo(void* instance, int32_t index, AAXParameterInfo* info)
{
  if (!instance || !info)
    return kAAXErrorNullArgument;
  return AsHost(instance)->aax.GetHostParameterInfo(index, *info);
}

AAX_Result SetParameterNormalizedValue(void* instance, const char* id, double normalized)
{
  if (!instance || !id)
    return kAAXErrorNullArgument;
  return AsHost(instance)->aax.UpdateParameterNormalizedValue(id, normalized);
}

AAX_Result GetParameterNormalizedValue(void* instance, const char* id, double* normalized)
{
  if (!instance || !id || !normalized)
    return kAAXErrorNullArgument;
  return AsHost(instance)->aax.GetParameterNormalizedValue(id, *normalized);
}

AAX_Result GetParameterValueString(void* instance, const char* id, char* text, int32_t capacity)
{
  if (!instance || !id || !text)
    return kAAXErrorNullArgument;
  std::string value;
  // The value is built before the buffer is checked, so an unknown ID reports its own error and
  // not a size error.
  const AAX_Result result = AsHost(instance)->aax.GetParameterValueString(id, value);
  if (result != kAAXSuccess)
    return result;
  // The text must fit together with its terminator, so a 7-character value needs a capacity of 8.
  // A capacity below one is refused before the cast, so it never becomes a large unsigned size.
  if (capacity < 1 || value.size() >= static_cast<size_t>(capacity))
    return kAAXErrorBufferTooSmall;
  std::memcpy(text, value.c_str(), value.size() + 1);
  return kAAXSuccess;
}

AAX_Result GetNumberOfChunks(void* instance, int32_t* count)
{
  if (!instance || !count)
    return kAAXErrorNullArgument;
  return AsHost(instance)->aax.GetNumberOfChunks(*count);
}

AAX_Result GetChunkIDFromIndex(void* instance, int32_t index, uint32_t* chunkID)
{
  if (!instance || !chunkID)
    return kAAXErrorNullArgument;
  return AsHost(instance)->aax.GetChunkIDFromIndex(index, *chunkID);
}

AAX_Result GetChunkSize(void* instance, uint32_t chunkID, uint32_t* size)
{
  if (!instance || !size)
    return kAAXErrorNullArgument;
  return AsHost(instance)->aax.GetChunkSize(chunkID, *size);
}

AAX_Result GetChunk(void* instance, uint32_t chunkID, AAXChunkRecord* chunk)
{
  if (!instance || !chunk)
    return kAAXErrorNullArgument;
  return AsHost(instance)->aax.GetChunk(chunkID, *chunk);
}

AAX_Result SetChunk(void* instance, uint32_t chunkID, const AAXChunkRecord* chunk)
{
  if (!instance || !chunk)
    return kAAXErrorNullArgument;
  return AsHost(instance)->aax.SetChunk(chunkID, *chunk);
}

AAX_Result CompareActiveChunk(void* instance, const AAXChunkRecord* chunk, int32_t* isEqual)
{
  if (!instance || !chunk || !isEqual)
    return kAAXErrorNullArgument;
  bool equal = false;
  const AAX_Result result = AsHost(instance)->aax.CompareActiveChunk(*chunk, equal);
  *isEqual = equal ? 1 : 0;
  return result;
}

AAX_Result GetNumberOfChanges(void* instance, int32_t* changes)
{
  if (!instance || !changes)
    return kAAXErrorNullArgument;
  *changes = AsHost(instance)->aax.GetNumberOfChanges();
  return kAAXSuccess;
}

AAX_Result SetTempo(void* instance, double beatsPerMinute)
{
  if (!instance)
    return kAAXErrorNullArgument;
  // The fresh ITimeInfo carries only the tempo; its other fields keep ITimeInfo's defaults.
  ITimeInfo timeInfo;
  timeInfo.mTempo = beatsPerMinute;
  AsHost(instance)->processor->SetTimeInfo(timeInfo);
  return kAAXSuccess;
}

AAX_Result Process(void* instance, const double* const* mainInputs, const double* const* sideChainInputs,
                   double* const* outputs, int32_t numFrames)
{
  if (!instance)
    return kAAXErrorNullArgument;
  HostInstance* host = AsHost(instance);
  if (!host->initialized)
    return kAAXErrorNotInitialized;
  // Buffers are passed on with the channel counts of the last successful Initialize.
  host->processor->ProcessBuses(mainInputs, host->nMainInputs, sideChainInputs, host->nSideChainInputs, outputs,
                                host->nOutputs, numFrames);
  return kAAXSuccess;
}

AAX_Result TimerTick(void* instance)
{
  if (!instance)
    return kAAXErrorNullArgument;
  AsHost(instance)->aax.Plug().OnTimerTick();
  return kAAXSuccess;
}

// Aggregate initialisation is positional, so this order must match the field order of
// AAXInstanceApi.
constexpr AAXInstanceApi kInstanceApi = {
  Create, Destroy, Initialize, GetNumberOfParameters, GetParameterInfo, SetParameterNormalizedValue,
  GetParameterNormalizedValue, GetParameterValueString, GetNumberOfChunks, GetChunkIDFromIndex, GetChunkSize,
  GetChunk, SetChunk, CompareActiveChunk, GetNumberOfChanges, SetTempo, Process, TimerTick,
};

// ---- View class: the editor's host-side view object ----
struct HostView
{
};

// The view object holds nothing, but allocating one still gives each view a distinct non-null
// handle for gLiveObjects to count.
AAX_Result CreateView(void** view)
{
  if (!view)
    return kAAXErrorNullArgument;
  *view = new HostView;
  gLiveObjects.fetch_add(1);
  return kAAXSuccess;
}

AAX_Result DestroyView(void* view)
{
  if (!view)
    return kAAXErrorNullArgument;
  delete static_cast<HostView*>(view);
  gLiveObjects.fetch_sub(1);
  return kAAXSuccess;
}

constexpr AAXViewApi kViewApi = {CreateView, DestroyView};
} // namespace

AAX_EXPORT AAX_Result ACFStartup(const AAXHostServices*) { return kAAXSuccess; }

AAX_EXPORT AAX_Result ACFShutdown(const AAXHostServices*) { return kAAXSuccess; }

AAX_EXPORT AAX_Result ACFGetSDKVersion(uint64_t* version)
{
  if (!version)
    return kAAXErrorNullArgument;
  *version = AAX_INTERFACE_VERSION;
  return kAAXSuccess;
}

AAX_EXPORT AAX_Result ACFRegisterPlugin(const AAXHostServices* host, AAXCollectionRecord* collection)
{
  if (!collection)
    return kAAXErrorNullArgument;
  // The host services pointer is passed on unchecked; only a null collection is refused.
  return DescribePlugin(GetPlugConfig(), GetAAXPlugInfo(), host, *collection);
}

AAX_EXPORT AAX_Result ACFRegisterComponent(const AAXHostServices*, uint32_t index, AAXClassRecord* classRecord)
{
  if (!classRecord)
    return kAAXErrorNullArgument;
  if (index >= AAX_MAX_CLASSES)
    return kAAXErrorInvalidArgument;
  *classRecord = AAXClassRecord{};
  // Index 0 describes the plug-in class; every other accepted index describes the view class.
  classRecord->kind = index == 0 ? kAAXClassPlugIn : kAAXClassView;
  const std::string id = ClassID(index == 0 ? kAAXPlugInClassSuffix : kAAXViewClassSuffix);
  // The copy is cut to the field's size, and the last byte is then forced to a terminator, so an
  // ID too long for the field ends truncated but terminated.
  std::memcpy(classRecord->classID, id.c_str(), std::min(id.size() + 1, sizeof(classRecord->classID)));
  classRecord->classID[sizeof(classRecord->classID) - 1] = '\0';
  return kAAXSuccess;
}

AAX_EXPORT AAX_Result ACFGetClassFactory(const AAXHostServices*, const char* classID, const void** factory)
{
  if (!classID || !factory)
    return kAAXErrorNullArgument;
  // The whole class ID string must match; a match yields a pointer to a static function table that
  // lives for the whole process.
  if (ClassID(kAAXPlugInClassSuffix) == classID)
    *factory = &kInstanceApi;
  else if (ClassID(kAAXViewClassSuffix) == classID)
    *factory = &kViewApi;
  else
    return kAAXErrorUnknownClass;
  return kAAXSuccess;
}

AAX_EXPORT AAX_Result ACFCanUnloadNow(const AAXHostServices*)
{
  return gLiveObjects.load() == 0 ? kAAXSuccess : kAAXResultFalse;
}
