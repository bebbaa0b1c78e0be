// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One LV2 instance: a plug-in object driven through the framework's generic surface, its
// ports, the float-to-double bridge, the host's enable switch, tempo and published values,
// and the state properties that hold the saved parameter values and the recalled preset slot.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <lv2/atom/atom.h>
#include <lv2/state/state.h>

#include "framework/lv2/LV2HostFeatures.h"
#include "framework/lv2/LV2OutputValueTap.h"
#include "framework/lv2/LV2ParamPorts.h"
#include "framework/lv2/LV2PlugFactory.h"
#include "framework/lv2/LV2PortLayout.h"

class IPlugLV2
{
public:
  // Frames processed per piece when the host gives no maximum block length.
  static constexpr int kDefaultMaxBlock = 4096;
  // The most frames per piece whatever the host gives; longer runs are processed in pieces.
  static constexpr int kLargestBlock = 8192;

  // Instantiation thread: a new instance, or null when the sample rate is one the plug-in
  // refuses (below its lowest rate, or not a number). May allocate.
  static std::unique_ptr<IPlugLV2> Create(double sampleRate, const LV2_Feature* const* features);
  ~IPlugLV2();
  IPlugLV2(const IPlugLV2&) = delete;
  IPlugLV2& operator=(const IPlugLV2&) = delete;

  // Audio or instantiation thread: records the host's buffer for a port; an index beyond the
  // ports is ignored. Never allocates.
  void ConnectPort(uint32_t port, void* data);
  // Instantiation thread: the processing starts afresh.
  void Activate();
  // Audio thread: applies the host's control changes, processes nFrames (any count, 0
  // included; input and output buffers may be the same) and writes the output controls.
  // Never allocates, locks, throws or waits.
  void Run(uint32_t nFrames);

  // Any thread but the instantiation thread, also during Run: stores the parameter values as
  // one atom:Chunk property and, when the values were recalled from a preset slot, that slot as
  // an atom:Int property. Allocates; never blocks Run.
  LV2_State_Status Save(LV2_State_Store_Function store, LV2_State_Handle handle) const;
  // Instantiation thread: restores the values. LV2 puts restore in the instantiation class, never
  // concurrent with Run or any other call on the instance, so Run sees either none or all of the
  // restored values. Restore touches only the parameters and the recalled slot (single atomic
  // values) and one atomic flag; the next Run compares the ports with the restored values.
  // Allocates.
  LV2_State_Status Restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

  // The plug-in object, for a user interface that the host grants access to this instance
  // (instance-access). Inline: the user interface's library reaches it without linking the wrapper.
  IPluginBase& GetPlug() const { return *mPlug.base; }
  // Any thread: the value the instance last took from parameter paramIdx's port, for a user
  // interface with instance-access that starts from the instance's values (the coupling's
  // values are in the parameters, never in the host's ports). Inline, as GetPlug.
  float TakenPortValue(int paramIdx) const { return mParamPorts.TakenPortValue(paramIdx); }

private:
  IPlugLV2(LV2PlugObject plug, const LV2HostFeatures& features, double sampleRate);

  void ApplyHostChanges();
  void ProcessSpan(uint32_t from, uint32_t to, bool enabled);
  void ProcessPiece(uint32_t start, uint32_t nFrames);
  void BypassPiece(uint32_t start, uint32_t nFrames);
  void PublishOutputs();
  // Audio thread: the atom input's events in aligned storage, or null when it is not connected.
  const LV2_Atom_Sequence* AlignedControlSequence();

  LV2PlugObject mPlug;
  LV2PortLayout mLayout;
  LV2HostFeatures mFeatures;
  LV2ParamPorts mParamPorts;
  LV2OutputValueTap mTap;
  int mMaxBlock;

  const float* mEnabled = nullptr;
  std::array<const float*, LV2PortLayout::kNumChannels> mMainIn{};
  std::array<const float*, LV2PortLayout::kNumChannels> mSideChainIn{};
  std::array<float*, LV2PortLayout::kNumChannels> mOut{};
  float* mLatency = nullptr;
  std::vector<float*> mOutputValues;
  const LV2_Atom_Sequence* mControl = nullptr;
  // Aligned storage for a copy of the atom input's sequence (8 KB, allocated with the instance).
  std::array<uint64_t, 1024> mControlCopy{};

  // The double buffers of one piece, sized at instantiation.
  std::array<std::vector<double>, LV2PortLayout::kNumChannels> mMainBuffers;
  std::array<std::vector<double>, LV2PortLayout::kNumChannels> mSideChainBuffers;
  std::array<std::vector<double>, LV2PortLayout::kNumChannels> mOutBuffers;

  // Odd while Run applies host changes (and the coupling they start): Save reads the values
  // between two equal even counts, so it never stores half of a change.
  std::atomic<uint32_t> mParamWrites{0};
  // Set by Restore: the next Run takes the restored values into its port bookkeeping.
  std::atomic<bool> mRestoredPending{false};
};
