// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One CLAP instance: a plug-in object driven through the framework's generic surface, its audio
// ports, parameters (with the wrapper's bypass switch), sample-accurate events, tempo, latency and
// the state that holds the saved parameter values, and the plug-in's editor (CLAPGui.h) when it
// has one: the editor's gestures and values reach the host as gesture and value events, the
// host's values reach the editor through the plug-in's queue for it.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <clap/ext/audio-ports.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/host.h>
#include <clap/process.h>

#include "framework/clap/CLAPEditorEvents.h"
#include "framework/clap/CLAPGui.h"
#include "framework/clap/CLAPPlugFactory.h"
#include "framework/plug/IHostParamLink.h"
#include "framework/plug/ParamWriteSequence.h"

class IPlugCLAP final : public IHostParamLink
{
public:
  // The most frames per piece whatever the host gives; longer blocks are processed in pieces.
  static constexpr int kLargestBlock = 8192;
  // Channels of each audio port: main stereo input, stereo side-chain input, main stereo output.
  static constexpr int kNumChannels = 2;

  // Main thread: a new instance, or null when the plug-in cannot be made. May allocate.
  static std::unique_ptr<IPlugCLAP> Create(const clap_host_t* host);
  ~IPlugCLAP() override;
  IPlugCLAP(const IPlugCLAP&) = delete;
  IPlugCLAP& operator=(const IPlugCLAP&) = delete;

  // Main thread: the host's extensions, once the host is ready to be asked.
  bool Init();
  // Main thread: refuses a sample rate the plug-in refuses; sizes every buffer. May allocate.
  bool Activate(double sampleRate, uint32_t maxFrames);
  void Deactivate() { mActive = false; }
  // Audio thread: the processing starts afresh.
  void Reset();
  // Audio thread: applies the events at their frames, processes the audio in between, and tells
  // the host of values the plug-in's coupling changed. Never allocates, locks, throws or waits.
  clap_process_status Process(const clap_process_t& process);

  // ---- Audio ports (main thread) ----
  uint32_t AudioPortCount(bool isInput) const { return isInput ? 2 : 1; }
  bool AudioPortInfo(uint32_t index, bool isInput, clap_audio_port_info_t& info) const;

  // ---- Parameters ----
  IPluginBase& GetPlug() const { return *mPlug.base; }
  // Any thread: the current value (plain) of a parameter or the bypass switch.
  bool ParamValue(clap_id id, double& value) const;
  // Audio thread while processing, else main thread: applies the events, no audio.
  void Flush(const clap_input_events_t* in, const clap_output_events_t* out);

  // ---- Editor (main thread) ----
  // Null when the plug-in has no editor.
  CLAPEditor* Editor() const { return mEditor.get(); }
  // IHostParamLink: the editor's changes, queued for the next output event list.
  void BeginParamChange(int paramIdx) override;
  void ParamChanged(int paramIdx, double normalizedValue) override;
  void EndParamChange(int paramIdx) override;

  // ---- State (main thread) ----
  bool SaveState(const clap_ostream_t& stream) const;
  // Refuses, changing nothing, any data but one double per parameter.
  bool LoadState(const clap_istream_t& stream);

private:
  IPlugCLAP(CLAPPlugObject plug, const clap_host_t* host);

  void ApplyEvent(const clap_event_header_t& header, const clap_output_events_t* out);
  void ReportCoupledValues(uint32_t time, const clap_output_events_t* out);
  void PushEditorEvent(const CLAPEditorEvent& event);
  void SendEditorEvents(const clap_output_events_t* out);
  void ProcessSpan(const clap_process_t& process, uint32_t from, uint32_t to);
  void ProcessPiece(const clap_process_t& process, uint32_t start, uint32_t nFrames);
  void BypassPiece(const clap_process_t& process, uint32_t start, uint32_t nFrames);

  CLAPPlugObject mPlug;
  const clap_host_t* mHost;
  const clap_host_params_t* mHostParams = nullptr;
  CLAPEditorPtr mEditor;
  CLAPEditorEvents mEditorEvents;
  bool mActive = false;
  int mMaxBlock = 0;
  std::atomic<bool> mBypassed{false};
  // A host change and the coupled values it moves are saved whole or not at all.
  ParamWriteSequence mParamWrites;
  // The value the host last heard of each parameter (audio thread, or main thread when not
  // processing); a parameter that differs after a change was moved by the coupling.
  std::vector<double> mReported;
  // Set by a state load: the next events take the loaded values as heard (the host rescans them).
  std::atomic<bool> mLoadedPending{false};

  // The double buffers of one piece, sized on activation.
  std::array<std::vector<double>, kNumChannels> mMainBuffers;
  std::array<std::vector<double>, kNumChannels> mSideChainBuffers;
  std::array<std::vector<double>, kNumChannels> mOutBuffers;
};
