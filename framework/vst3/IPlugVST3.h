// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One VST3 instance: a plug-in object driven through the framework's generic surface, seen by
// the host as a single component. The one object implements the component, the audio processor,
// the edit controller, the unit and program list information and the process context
// requirements. A single component fits a plug-in core that is one object: the parameters, the
// state and the processing share it, so the controller never needs a copy of the values sent
// through messages, and hosts (Ardour among them) query the controller from the component.
//
// Parameter IDs are the parameter indices: the index order is the saved state's layout, which
// never changes (new parameters are appended), so the IDs are as stable as the state. The host's
// bypass and the program selector have IDs above any index.

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include <travesty/audio_processor.h>
#include <travesty/component.h>
#include <travesty/edit_controller.h>
#include <travesty/unit.h>

#include "framework/plug/ChannelIO.h"
#include "framework/plug/IHostParamLink.h"
#include "framework/plug/ParamWriteSequence.h"
#include "framework/vst3/Vst3PlugFactory.h"

class IPlugVST3 final : public IHostParamLink
{
public:
  static constexpr v3_param_id kBypassParamId = 0x00100000;
  static constexpr v3_param_id kProgramParamId = 0x00100001;
  static constexpr int32_t kProgramListId = 1;
  // The most frames per piece whatever the host gives; longer blocks are processed in pieces.
  static constexpr int kLargestBlock = 8192;
  // The most parameter queues one process call reads; further queues are ignored.
  static constexpr int kMaxQueues = 256;

  // Host's main thread: a new instance with no reference yet (the factory queries it), or null
  // when the plug-in could not be made.
  static IPlugVST3* Create();
  IPlugVST3(const IPlugVST3&) = delete;
  IPlugVST3& operator=(const IPlugVST3&) = delete;

  // Any thread: the interface iid of this object (referenced), or V3_NO_INTERFACE.
  v3_result QueryInterface(const v3_tuid iid, void** obj);
  uint32_t Ref();
  uint32_t Unref();

  // ---- IHostParamLink: the editor's gestures, told to the host's component handler ----
  void BeginParamChange(int paramIdx) override;
  void ParamChanged(int paramIdx, double normalizedValue) override;
  void EndParamChange(int paramIdx) override;

private:
  explicit IPlugVST3(Vst3PlugObject plug);
  ~IPlugVST3() override;

  // The address the host holds for one interface: its table, then this object.
  struct Slot
  {
    const void* vtbl;
    IPlugVST3* owner;
  };
  static IPlugVST3& Of(void* self) { return *static_cast<Slot*>(self)->owner; }
  friend struct Vst3Thunks;

  // ---- Component ----
  v3_result Initialize();
  v3_result Terminate();
  int32_t BusCount(int32_t mediaType, int32_t direction) const;
  v3_result BusInfo(int32_t mediaType, int32_t direction, int32_t index, v3_bus_info* info) const;
  v3_result ActivateBus(int32_t mediaType, int32_t direction, int32_t index, bool state);
  v3_result SetActive(bool state);
  v3_result SetState(v3_bstream** stream);
  v3_result GetState(v3_bstream** stream);

  // ---- Audio processor ----
  v3_result SetBusArrangements(const v3_speaker_arrangement* inputs, int32_t nInputs,
                               const v3_speaker_arrangement* outputs, int32_t nOutputs);
  v3_result GetBusArrangement(int32_t direction, int32_t index, v3_speaker_arrangement* arrangement) const;
  // The channels of an audio bus in the arrangement in use (0 for no such bus).
  int BusChannels(int32_t direction, int32_t index) const;
  // Setup thread: the processor's connected channels from the arrangement and the active buses.
  void ApplyChannelConnections();
  v3_result SetupProcessing(const v3_process_setup* setup);
  v3_result Process(v3_process_data* data);
  void ApplyChangesAt(int32_t offset, int32_t nFrames);
  void ProcessSpan(const v3_process_data& data, int32_t from, int32_t to);
  void ProcessPiece(const v3_process_data& data, int32_t start, int32_t nFrames);
  void BypassPiece(const v3_process_data& data, int32_t start, int32_t nFrames);
  void SetOutputSilenceFlags(const v3_process_data& data);
  void ApplyParamChange(v3_param_id id, double normalized, int32_t offset);

  // ---- Edit controller ----
  int32_t ParamCount() const;
  v3_result ParamInfo(int32_t index, v3_param_info* info) const;
  v3_result StringForValue(v3_param_id id, double normalized, int16_t* out) const;
  v3_result ValueForString(v3_param_id id, const int16_t* text, double* normalized) const;
  double ToPlain(v3_param_id id, double normalized) const;
  double ToNormalized(v3_param_id id, double plain) const;
  double GetNormalized(v3_param_id id) const;
  v3_result SetNormalized(v3_param_id id, double normalized);
  v3_result SetComponentHandler(v3_component_handler** handler);
  v3_result SetControllerState(v3_bstream** stream);
  v3_result GetControllerState(v3_bstream** stream);

  // ---- Units and programs ----
  int32_t NPrograms() const;
  v3_result UnitInfo(int32_t index, v3_unit_info* info) const;
  v3_result ProgramListInfo(int32_t index, v3_program_list_info* info) const;
  v3_result ProgramName(int32_t listId, int32_t index, int16_t* name) const;
  v3_result SelectProgram(int32_t index);

  Slot mComponent;
  Slot mProcessor;
  Slot mController;
  Slot mUnits;
  Slot mContextRequirements;
  std::atomic<uint32_t> mRefCount{0};
  int mInitCount = 0;

  Vst3PlugObject mPlug;
  v3_component_handler** mHandler = nullptr;
  int32_t mCurrentProgram = 0;

  int mMaxBlock = 1024;
  int32_t mSampleSize = V3_SAMPLE_32;
  bool mSideChainActive = false;
  // The plug-in's channel configurations with a side-chain bus (VST3 always lists that bus), and
  // the channels of the main input, side-chain and output in use (stereo until the host sets
  // another arrangement that one of the configurations allows).
  std::vector<IOConfig> mIOConfigs;
  int mMainChannels = 2;
  int mSideChainChannels = 2;
  int mOutChannels = 2;
  bool mActive = false;
  std::atomic<bool> mBypass{false};
  std::array<std::vector<double>, 2> mMainBuffers;
  std::array<std::vector<double>, 2> mSideChainBuffers;
  std::array<std::vector<double>, 2> mOutBuffers;

  // The parameter queues of the block in process: each queue and how many points it has applied.
  struct QueueCursor
  {
    v3_param_value_queue** queue;
    v3_param_id id;
    int32_t nPoints;
    int32_t next;
  };
  std::array<QueueCursor, kMaxQueues> mCursors{};
  int mNCursors = 0;

  // Odd while process applies host changes (and the coupling they start): GetState reads the
  // values between two equal even counts, so it never stores half of a change.
  ParamWriteSequence mParamWrites;
};
