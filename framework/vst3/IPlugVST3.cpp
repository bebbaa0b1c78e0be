// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/vst3/IPlugVST3.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "framework/vst3/Vst3Text.h"

// The interface tables: each entry finds the object from the interface address the host passes.
struct Vst3Thunks
{
  // Recovers the instance from the interface address the host passes (the Slot that QueryInterface
  // handed out) and forwards the call; each thunk below does the same.
  static v3_result V3_API QueryInterface(void* self, const v3_tuid iid, void** obj)
  {
    return IPlugVST3::Of(self).QueryInterface(iid, obj);
  }
  static uint32_t V3_API Ref(void* self) { return IPlugVST3::Of(self).Ref(); }
  static uint32_t V3_API Unref(void* self) { return IPlugVST3::Of(self).Unref(); }
  static v3_result V3_API Initialize(void* self, v3_funknown**) { return IPlugVST3::Of(self).Initialize(); }
  static v3_result V3_API Terminate(void* self) { return IPlugVST3::Of(self).Terminate(); }

  // Component.
  static v3_result V3_API ControllerClassId(void*, v3_tuid) { return V3_NOT_IMPLEMENTED; }
  static v3_result V3_API SetIoMode(void*, int32_t) { return V3_NOT_IMPLEMENTED; }
  // The host's media type and direction pass through unchanged; BusCount answers 0 for anything
  // but audio.
  static int32_t V3_API BusCount(void* self, int32_t type, int32_t dir) { return IPlugVST3::Of(self).BusCount(type, dir); }
  static v3_result V3_API BusInfo(void* self, int32_t type, int32_t dir, int32_t idx, v3_bus_info* info)
  {
    return IPlugVST3::Of(self).BusInfo(type, dir, idx, info);
  }
  static v3_result V3_API RoutingInfo(void*, v3_routing_info*, v3_routing_info*) { return V3_NOT_IMPLEMENTED; }
  // The host's v3_bool can be any non-zero value, so it is reduced to a C++ bool here.
  static v3_result V3_API ActivateBus(void* self, int32_t type, int32_t dir, int32_t idx, v3_bool state)
  {
    return IPlugVST3::Of(self).ActivateBus(type, dir, idx, state != 0);
  }
  static v3_result V3_API SetActive(void* self, v3_bool state) { return IPlugVST3::Of(self).SetActive(state != 0); }
  static v3_result V3_API SetState(void* self, v3_bstream** s) { return IPlugVST3::Of(self).SetState(s); }
  static v3_result V3_API GetState(void* self, v3_bstream** s) { return IPlugVST3::Of(self).GetState(s); }

  // Audio processor.
  static v3_result V3_API SetBusArrangements(void* self, v3_speaker_arrangement* in, int32_t nIn,
                                             v3_speaker_arrangement* out, int32_t nOut)
  {
    return IPlugVST3::Of(self).SetBusArrangements(in, nIn, out, nOut);
  }
  static v3_result V3_API GetBusArrangement(void* self, int32_t dir, int32_t idx, v3_speaker_arrangement* arr)
  {
    return IPlugVST3::Of(self).GetBusArrangement(dir, idx, arr);
  }
  // Both sizes are accepted: SetupProcessing records the chosen one in mSampleSize.
  static v3_result V3_API CanProcessSampleSize(void*, int32_t size)
  {
    return size == V3_SAMPLE_32 || size == V3_SAMPLE_64 ? V3_OK : V3_FALSE;
  }
  // A negative configured latency is reported as 0 rather than wrapping to a huge unsigned count.
  static uint32_t V3_API LatencySamples(void* self)
  {
    return static_cast<uint32_t>(std::max(0, IPlugVST3::Of(self).mPlug.base->GetConfig().latency));
  }
  static v3_result V3_API SetupProcessing(void* self, v3_process_setup* setup)
  {
    return IPlugVST3::Of(self).SetupProcessing(setup);
  }
  // Nothing to start or stop: SetActive and SetupProcessing already prepare the processor.
  static v3_result V3_API SetProcessing(void*, v3_bool) { return V3_OK; }
  static v3_result V3_API Process(void* self, v3_process_data* data) { return IPlugVST3::Of(self).Process(data); }
  static uint32_t V3_API TailSamples(void*) { return 0; }

  // Edit controller.
  static v3_result V3_API SetComponentState(void*, v3_bstream**) { return V3_OK; }
  // Only the recalled preset slot is stored here; SetControllerState explains the byte format.
  static v3_result V3_API SetControllerState(void* self, v3_bstream** s)
  {
    return IPlugVST3::Of(self).SetControllerState(s);
  }
  static v3_result V3_API GetControllerState(void* self, v3_bstream** s)
  {
    return IPlugVST3::Of(self).GetControllerState(s);
  }
  static int32_t V3_API ParamCount(void* self) { return IPlugVST3::Of(self).ParamCount(); }
  static v3_result V3_API ParamInfo(void* self, int32_t idx, v3_param_info* info)
  {
    return IPlugVST3::Of(self).ParamInfo(idx, info);
  }
  // v3_str_128 arrives as a pointer to 128 UTF-16 units, which is how the members write it.
  static v3_result V3_API StringForValue(void* self, v3_param_id id, double normalized, v3_str_128 out)
  {
    return IPlugVST3::Of(self).StringForValue(id, normalized, out);
  }
  static v3_result V3_API ValueForString(void* self, v3_param_id id, int16_t* text, double* out)
  {
    return IPlugVST3::Of(self).ValueForString(id, text, out);
  }
  static double V3_API ToPlain(void* self, v3_param_id id, double normalized)
  {
    return IPlugVST3::Of(self).ToPlain(id, normalized);
  }
  static double V3_API ToNormalized(void* self, v3_param_id id, double plain)
  {
    return IPlugVST3::Of(self).ToNormalized(id, plain);
  }
  static double V3_API GetNormalized(void* self, v3_param_id id) { return IPlugVST3::Of(self).GetNormalized(id); }
  static v3_result V3_API SetNormalized(void* self, v3_param_id id, double normalized)
  {
    return IPlugVST3::Of(self).SetNormalized(id, normalized);
  }
  static v3_result V3_API SetComponentHandler(void* self, v3_component_handler** handler)
  {
    return IPlugVST3::Of(self).SetComponentHandler(handler);
  }
  // The editor, when the plug-in has one; the view keeps this instance alive while it lives.
  static v3_plugin_view** V3_API CreateView(void* self, const char* name)
  {
    // Only the view named "editor" is offered, and only when the plug-in's info supplies a
    // factory.
    IPlugVST3& plug = IPlugVST3::Of(self);
    const auto createView = GetVst3PlugInfo().createView;
    if (!createView || !name || std::strcmp(name, "editor") != 0)
      return nullptr;
    // The component slot's address serves as this instance's funknown, so the view can reference
    // and release it through the shared QueryInterface, Ref and Unref.
    return createView(*plug.mPlug.base, reinterpret_cast<v3_funknown**>(&plug.mComponent));
  }

  // Units and programs.
  static int32_t V3_API UnitCount(void*) { return 1; }
  static v3_result V3_API UnitInfo(void* self, int32_t idx, v3_unit_info* info)
  {
    return IPlugVST3::Of(self).UnitInfo(idx, info);
  }
  // All factory presets form one list, so there is one list or none.
  static int32_t V3_API ProgramListCount(void* self) { return IPlugVST3::Of(self).NPrograms() > 0 ? 1 : 0; }
  static v3_result V3_API ProgramListInfo(void* self, int32_t idx, v3_program_list_info* info)
  {
    return IPlugVST3::Of(self).ProgramListInfo(idx, info);
  }
  static v3_result V3_API ProgramName(void* self, int32_t list, int32_t idx, v3_str_128 name)
  {
    return IPlugVST3::Of(self).ProgramName(list, idx, name);
  }
  static v3_result V3_API ProgramInfo(void*, int32_t, int32_t, const char*, v3_str_128) { return V3_FALSE; }
  static v3_result V3_API HasPitchNames(void*, int32_t, int32_t) { return V3_FALSE; }
  static v3_result V3_API PitchName(void*, int32_t, int32_t, int16_t, v3_str_128) { return V3_FALSE; }
  static int32_t V3_API SelectedUnit(void*) { return 0; }
  // Unit 0, the root, is the only one that can be selected.
  static v3_result V3_API SelectUnit(void*, int32_t id) { return id == 0 ? V3_OK : V3_FALSE; }
  static v3_result V3_API UnitByBus(void*, int32_t, int32_t, int32_t, int32_t, int32_t* unit)
  {
    // Every bus belongs to the root unit.
    if (unit)
      *unit = 0;
    return V3_OK;
  }
  static v3_result V3_API SetUnitProgramData(void*, int32_t, int32_t, v3_bstream**) { return V3_NOT_IMPLEMENTED; }

  // Process context requirements: the tempo, for the synchronised release.
  static uint32_t V3_API ContextRequirements(void*) { return V3_PROCESS_CTX_NEED_TEMPO; }
};

namespace
{
using T = Vst3Thunks;
// Every table starts with the same three funknown entries, so a host holding any slot can query,
// reference and release the whole object.
constexpr v3_funknown kUnknown = {T::QueryInterface, T::Ref, T::Unref};

// The entry order must match the travesty struct layout exactly, because the host calls through
// these tables by position.
const v3_component_cpp kComponentTable = {
  kUnknown,
  {T::Initialize, T::Terminate},
  {T::ControllerClassId, T::SetIoMode, T::BusCount, T::BusInfo, T::RoutingInfo, T::ActivateBus, T::SetActive,
   T::SetState, T::GetState},
};
const v3_audio_processor_cpp kProcessorTable = {
  kUnknown,
  {T::SetBusArrangements, T::GetBusArrangement, T::CanProcessSampleSize, T::LatencySamples, T::SetupProcessing,
   T::SetProcessing, T::Process, T::TailSamples},
};
// Initialize and Terminate are shared with the component, so mInitCount counts the calls from both
// interfaces.
const v3_edit_controller_cpp kControllerTable = {
  kUnknown,
  {T::Initialize, T::Terminate},
  {T::SetComponentState, T::SetControllerState, T::GetControllerState, T::ParamCount, T::ParamInfo,
   T::StringForValue, T::ValueForString, T::ToPlain, T::ToNormalized, T::GetNormalized, T::SetNormalized,
   T::SetComponentHandler, T::CreateView},
};
const v3_unit_information_cpp kUnitsTable = {
  kUnknown,
  {T::UnitCount, T::UnitInfo, T::ProgramListCount, T::ProgramListInfo, T::ProgramName, T::ProgramInfo,
   T::HasPitchNames, T::PitchName, T::SelectedUnit, T::SelectUnit, T::UnitByBus, T::SetUnitProgramData},
};
const v3_process_context_requirements_cpp kContextRequirementsTable = {
  kUnknown,
  {T::ContextRequirements},
};

// A host's stream read or written in full: false when it fails or ends early.
bool ReadExactly(v3_bstream** stream, uint8_t* data, int32_t size, int32_t& got)
{
  // got is set even on failure, so callers can tell a short stream from a long one by the count
  // alone.
  got = 0;
  // A host stream may return fewer bytes than asked, so reading repeats until the size is met or a
  // read yields nothing.
  while (got < size)
  {
    int32_t n = 0;
    // A read returning 0 bytes is the end of the stream; treating it as failure also stops an
    // endless loop.
    if (v3_cpp_obj(stream)->read(stream, data + got, size - got, &n) != V3_OK || n <= 0)
      return false;
    got += n;
  }
  return true;
}

bool WriteAll(v3_bstream** stream, uint8_t* data, int32_t size)
{
  int32_t done = 0;
  while (done < size)
  {
    int32_t n = 0;
    // A write that makes no progress ends the loop with failure rather than spinning forever.
    if (v3_cpp_obj(stream)->write(stream, data + done, size - done, &n) != V3_OK || n <= 0)
      return false;
    done += n;
  }
  return true;
}
} // namespace

IPlugVST3* IPlugVST3::Create()
{
  Vst3PlugObject plug = MakeVst3Plug();
  // Both the generic base and the processor are needed; without either there is nothing to drive.
  if (!plug.base || !plug.processor)
    return nullptr;
  // The reference count starts at 0: the factory's QueryInterface brings it to 1.
  return new IPlugVST3(std::move(plug));
}

IPlugVST3::IPlugVST3(Vst3PlugObject plug)
  : mComponent{&kComponentTable, this}
  , mProcessor{&kProcessorTable, this}
  , mController{&kControllerTable, this}
  , mUnits{&kUnitsTable, this}
  , mContextRequirements{&kContextRequirementsTable, this}
  , mPlug(std::move(plug))
{
  // A channel string that fails to parse gives no configurations, so SetBusArrangements refuses
  // every request and the stereo defaults stay.
  for (const IOConfig& config :
       ParseChannelIOStr(mPlug.base->GetConfig().channelIOStr).value_or(std::vector<IOConfig>{}))
  {
    // Only configurations shaped like VST3's buses (main input, side-chain, one output) are kept,
    // so SetBusArrangements can index inBuses[0], inBuses[1] and outBuses[0].
    if (config.inBuses.size() == 2 && config.outBuses.size() == 1)
      mIOConfigs.push_back(config);
  }
  mPlug.base->SetFormatText("VST3");
  // Editor gestures now reach BeginParamChange, ParamChanged and EndParamChange below.
  mPlug.base->SetHostParamLink(this);
  // Sizes the buffers at the default block of 1024 and gives the processor its channel connections
  // before the host calls setup.
  SetupProcessing(nullptr);
}

IPlugVST3::~IPlugVST3()
{
  // Unlinked first, so the plug-in cannot call back into an object being destroyed.
  mPlug.base->SetHostParamLink(nullptr);
  // Releases the handler reference taken in SetComponentHandler.
  if (mHandler)
    v3_cpp_obj_unref(mHandler);
}

v3_result IPlugVST3::QueryInterface(const v3_tuid iid, void** obj)
{
  if (!obj)
    return V3_INVALID_ARG;
  Slot* slot = nullptr;
  // funknown and plugin_base map to the component slot, so the object seen as the component is the
  // one the host asked for by those identities.
  if (v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_plugin_base_iid) ||
      v3_tuid_match(iid, v3_component_iid))
    slot = &mComponent;
  else if (v3_tuid_match(iid, v3_audio_processor_iid))
    slot = &mProcessor;
  else if (v3_tuid_match(iid, v3_edit_controller_iid))
    slot = &mController;
  else if (v3_tuid_match(iid, v3_unit_information_iid))
    slot = &mUnits;
  else if (v3_tuid_match(iid, v3_process_context_requirements_iid))
    slot = &mContextRequirements;
  if (!slot)
  {
    *obj = nullptr;
    return V3_NO_INTERFACE;
  }
  // Each interface handed out carries its own reference, which the host releases with Unref.
  Ref();
  *obj = slot;
  return V3_OK;
}

uint32_t IPlugVST3::Ref() { return mRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32_t IPlugVST3::Unref()
{
  // acq_rel makes every earlier use of the object on other threads visible before the final
  // release deletes it.
  const uint32_t left = mRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0)
    delete this;
  return left;
}

// The host initialises the component and, having found the controller in the same object, may
// initialise it again: the object counts the calls.
v3_result IPlugVST3::Initialize()
{
  ++mInitCount;
  return V3_OK;
}

v3_result IPlugVST3::Terminate()
{
  // A Terminate without a matching Initialize is refused, so the count never goes below 0.
  if (mInitCount == 0)
    return V3_FALSE;
  --mInitCount;
  return V3_OK;
}

int32_t IPlugVST3::BusCount(int32_t mediaType, int32_t direction) const
{
  if (mediaType != V3_AUDIO)
    return 0;
  // Two audio inputs (main at 0, side-chain at 1) and one output; no event buses.
  return direction == V3_INPUT ? 2 : direction == V3_OUTPUT ? 1 : 0;
}

v3_result IPlugVST3::BusInfo(int32_t mediaType, int32_t direction, int32_t index, v3_bus_info* info) const
{
  if (!info || index < 0 || index >= BusCount(mediaType, direction))
    return V3_INVALID_ARG;
  *info = {};
  info->media_type = V3_AUDIO;
  info->direction = direction;
  info->channel_count = BusChannels(direction, index);
  // Example: input bus 1 is reported as the auxiliary "Side-chain" bus, not active by default, so
  // the host must call ActivateBus to feed it.
  const bool sideChain = direction == V3_INPUT && index == 1;
  info->bus_type = sideChain ? V3_AUX : V3_MAIN;
  info->flags = sideChain ? 0 : V3_DEFAULT_ACTIVE;
  CopyToUtf16(sideChain ? "Side-chain" : direction == V3_INPUT ? "Input" : "Output", info->bus_name, 128);
  return V3_OK;
}

v3_result IPlugVST3::ActivateBus(int32_t mediaType, int32_t direction, int32_t index, bool state)
{
  if (index < 0 || index >= BusCount(mediaType, direction))
    return V3_INVALID_ARG;
  // Only the side-chain's state is recorded; activating the main buses is accepted and has no
  // effect. The change reaches the processor at the next SetActive or SetupProcessing.
  if (direction == V3_INPUT && index == 1)
    mSideChainActive = state;
  return V3_OK;
}

// Main thread, never during process: activation starts the processing afresh.
v3_result IPlugVST3::SetActive(bool state)
{
  // Only the inactive-to-active transition applies the connections and resets the processor;
  // repeated activations change nothing.
  if (state && !mActive)
  {
    ApplyChannelConnections();
    mPlug.processor->OnReset();
  }
  mActive = state;
  return V3_OK;
}

// The component state is the plug-in's serialised state (one little-endian double per
// parameter), the same bytes as the other formats save. A stream that ends early or holds more
// than that is refused and changes nothing.
v3_result IPlugVST3::SetState(v3_bstream** stream)
{
  if (!stream || !*stream)
    return V3_INVALID_ARG;
  // One double per parameter: 10 parameters give 80 bytes.
  const int32_t size = static_cast<int32_t>(sizeof(double)) * mPlug.base->NParams();
  // One byte more than the state, so that a longer stream shows up as got == size + 1.
  std::vector<uint8_t> chunk(static_cast<size_t>(size) + 1);
  int32_t got = 0;
  // The result is not checked: a stream that ends at exactly size bytes fails on the extra byte
  // yet leaves got == size, which is accepted. With 10 parameters, 80 bytes are taken and 90 bytes
  // are refused.
  ReadExactly(stream, chunk.data(), size + 1, got);
  if (got != size)
    return V3_FALSE;
  mPlug.base->UnserializeState(chunk.data(), static_cast<size_t>(size), 0);
  return V3_OK;
}

v3_result IPlugVST3::GetState(v3_bstream** stream)
{
  if (!stream || !*stream)
    return V3_INVALID_ARG;
  std::vector<uint8_t> chunk;
  // Written through mParamWrites, so the stored values never hold half of a change that process is
  // applying.
  mParamWrites.SerializeWhole(*mPlug.base, chunk);
  return WriteAll(stream, chunk.data(), static_cast<int32_t>(chunk.size())) ? V3_OK : V3_FALSE;
}

// The controller state beside the component state: the preset slot the values were last recalled
// from, 4 little-endian bytes, or nothing when none is known. The host restores it after the
// component state, which leaves no recalled slot; a stream of another size, or a slot outside the
// preset list, leaves none either.
v3_result IPlugVST3::SetControllerState(v3_bstream** stream)
{
  if (!stream || !*stream)
    return V3_INVALID_ARG;
  // One spare byte, as in SetState, so that a stream longer than 4 bytes is recognised and
  // ignored.
  std::array<uint8_t, sizeof(int32_t) + 1> bytes{};
  int32_t got = 0;
  ReadExactly(stream, bytes.data(), static_cast<int32_t>(bytes.size()), got);
  uint32_t slot = static_cast<uint32_t>(kNoPresetIdx);
  if (got == static_cast<int32_t>(sizeof(int32_t)))
    slot = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  mPlug.base->AdoptRecalledPresetIdx(static_cast<int32_t>(slot));
  return V3_OK;
}

v3_result IPlugVST3::GetControllerState(v3_bstream** stream)
{
  if (!stream || !*stream)
    return V3_INVALID_ARG;
  const int slot = mPlug.base->GetRecalledPresetIdx();
  if (slot == kNoPresetIdx)
    return V3_OK;
  std::array<uint8_t, sizeof(int32_t)> bytes{};
  for (size_t b = 0; b < bytes.size(); ++b)
    bytes[b] = static_cast<uint8_t>(static_cast<uint32_t>(slot) >> (8 * b));
  return WriteAll(stream, bytes.data(), static_cast<int32_t>(bytes.size())) ? V3_OK : V3_FALSE;
}

int IPlugVST3::BusChannels(int32_t direction, int32_t index) const
{
  if (direction == V3_INPUT)
    return index == 0 ? mMainChannels : index == 1 ? mSideChainChannels : 0;
  return direction == V3_OUTPUT && index == 0 ? mOutChannels : 0;
}

void IPlugVST3::ApplyChannelConnections()
{
  IPlugProcessor& processor = *mPlug.processor;
  // Example: stereo main plus an active stereo side-chain connects 4 input channels; with the
  // side-chain inactive, 2.
  processor.SetChannelConnections(kInput, mMainChannels + (mSideChainActive ? mSideChainChannels : 0));
  processor.SetChannelConnections(kOutput, mOutChannels);
}

// Mono and stereo buses, in the combinations the plug-in's channel configurations allow
// (main input, side-chain, output); anything else is refused and the arrangement stays.
v3_result IPlugVST3::SetBusArrangements(const v3_speaker_arrangement* inputs, int32_t nInputs,
                                        const v3_speaker_arrangement* outputs, int32_t nOutputs)
{
  // Exactly the two input buses and one output bus from BusCount are accepted.
  if (nInputs != 2 || nOutputs != 1 || !inputs || !outputs)
    return V3_FALSE;
  const auto channels = [](v3_speaker_arrangement a)
  { return a == V3_SPEAKER_M ? 1 : a == (V3_SPEAKER_L | V3_SPEAKER_R) ? 2 : 0; };
  const int main = channels(inputs[0]), sideChain = channels(inputs[1]), out = channels(outputs[0]);
  for (const IOConfig& config : mIOConfigs)
  {
    // Example: inputs mono and stereo with a stereo output (1, 2, 2) are adopted only if some
    // configuration lists those three counts. A configuration listing 0 side-chain channels never
    // matches.
    if (config.inBuses[0] == main && config.inBuses[1] == sideChain && config.outBuses[0] == out && main > 0 &&
        sideChain > 0 && out > 0)
    {
      mMainChannels = main;
      mSideChainChannels = sideChain;
      mOutChannels = out;
      return V3_OK;
    }
  }
  return V3_FALSE;
}

v3_result IPlugVST3::GetBusArrangement(int32_t direction, int32_t index, v3_speaker_arrangement* arrangement) const
{
  if (!arrangement || index < 0 || index >= BusCount(V3_AUDIO, direction))
    return V3_INVALID_ARG;
  *arrangement = BusChannels(direction, index) == 1 ? V3_SPEAKER_M : V3_SPEAKER_L | V3_SPEAKER_R;
  return V3_OK;
}

// Main thread, never during process: the rate, sample size and largest block; sizes the buffers.
// Null (at construction) keeps the current ones.
v3_result IPlugVST3::SetupProcessing(const v3_process_setup* setup)
{
  if (setup)
  {
    // Both checks run before any member changes, so a refused setup leaves the previous rate, size
    // and block.
    if (!AcceptsSampleRate(mPlug.base->GetConfig(), setup->sample_rate))
      return V3_FALSE;
    if (setup->symbolic_sample_size != V3_SAMPLE_32 && setup->symbolic_sample_size != V3_SAMPLE_64)
      return V3_FALSE;
    mSampleSize = setup->symbolic_sample_size;
    // Example: a host block of 16384 becomes 8192 (longer blocks are processed in pieces); 0 or a
    // negative value becomes 1.
    mMaxBlock = std::clamp(setup->max_block_size, 1, kLargestBlock);
    mPlug.processor->SetSampleRate(setup->sample_rate);
  }
  for (auto* buffers : {&mMainBuffers, &mSideChainBuffers, &mOutBuffers})
  {
    for (auto& buffer : *buffers)
      buffer.assign(static_cast<size_t>(mMaxBlock), 0.0);
  }
  mPlug.processor->SetBlockSize(mMaxBlock);
  // The processor's channel counts are renewed here, so an arrangement set by SetBusArrangements
  // takes effect at the next setup.
  ApplyChannelConnections();
  return V3_OK;
}

// ---- Editor gestures to the host ----

void IPlugVST3::BeginParamChange(int paramIdx)
{
  // Without a handler (before the host supplies one) gestures are dropped; the parameter index is
  // sent as its ID, since the two are equal.
  if (mHandler)
    v3_cpp_obj(mHandler)->begin_edit(mHandler, static_cast<v3_param_id>(paramIdx));
}

void IPlugVST3::ParamChanged(int paramIdx, double normalizedValue)
{
  if (mHandler)
    v3_cpp_obj(mHandler)->perform_edit(mHandler, static_cast<v3_param_id>(paramIdx), normalizedValue);
}

void IPlugVST3::EndParamChange(int paramIdx)
{
  if (mHandler)
    v3_cpp_obj(mHandler)->end_edit(mHandler, static_cast<v3_param_id>(paramIdx));
}
