// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The AAX host wrapper around a plug-in that knows no format: the
// host's parameters ("Master Bypass" and one per plug-in parameter, identified by index + 1 in
// decimal), host parameter changes, and the state chunk calls. It holds the plug-in, does not own
// it, and hears the plug-in's own parameter changes for as long as it lives.

#include <atomic>
#include <string>
#include <vector>

#include "framework/aax/AAXApi.h"
#include "framework/plug/IPlugAPIBase.h"
#include "framework/plug/IPlugProcessor.h"

inline constexpr const char* kMasterBypassID = "MasterBypassID";
// Continuous host parameters are offered with this many steps.
inline constexpr int kAAXContinuousSteps = 128;
// Chunk comparison tolerance, on values rounded to single precision.
inline constexpr float kChunkCompareTolerance = 1e-5f;

class IPlugAAX final : public IHostParamLink
{
public:
  // Any host thread, under the creation lock: plug and processor are the same object.
  IPlugAAX(IPlugAPIBase& plug, IPlugProcessor& processor);
  ~IPlugAAX() override;
  IPlugAAX(const IPlugAAX&) = delete;
  IPlugAAX& operator=(const IPlugAAX&) = delete;

  IPlugAPIBase& Plug() const { return mPlug; }
  IPlugProcessor& Processor() const { return mProcessor; }

  // Host initialisation thread: registers the host parameters once.
  void RegisterHostParameters();
  int NHostParameters() const { return static_cast<int>(mHostParams.size()); }
  AAX_Result GetHostParameterInfo(int index, AAXParameterInfo& info) const;

  // Host parameter thread: a host change stores the value into plug-in parameter id - 1,
  // queues it for the editor and calls OnParamChange with the host as source.
  AAX_Result UpdateParameterNormalizedValue(const char* id, double normalized);
  // The host's own copy of a parameter, and its display text.
  AAX_Result GetParameterNormalizedValue(const char* id, double& normalized) const;
  AAX_Result GetParameterValueString(const char* id, std::string& text) const;
  bool GetMasterBypass() const { return mMasterBypass.load(std::memory_order_relaxed); }

  // Host non-audio thread: the state chunk calls. SetChunk refuses a record without data
  // (kAAXErrorNullArgument, nothing changes).
  AAX_Result GetNumberOfChunks(int32_t& count) const;
  AAX_Result GetChunkIDFromIndex(int32_t index, uint32_t& chunkID) const;
  AAX_Result GetChunkSize(uint32_t chunkID, uint32_t& size) const;
  AAX_Result GetChunk(uint32_t chunkID, AAXChunkRecord& chunk) const;
  AAX_Result SetChunk(uint32_t chunkID, const AAXChunkRecord& chunk);
  AAX_Result CompareActiveChunk(const AAXChunkRecord& chunk, bool& isEqual) const;
  int32_t GetNumberOfChanges() const { return mNumChanges.load(std::memory_order_relaxed); }

  // User-interface thread: the editor changed a parameter; the host's copy follows.
  void ParamChanged(int paramIdx, double normalizedValue) override;

private:
  struct HostParameter
  {
    std::string id;
    int paramIdx; // -1 for the host bypass switch
    std::atomic<double> normalized{0.0};
  };

  HostParameter* FindHostParameter(const char* id);
  const HostParameter* FindHostParameter(const char* id) const;

  IPlugAPIBase& mPlug;
  IPlugProcessor& mProcessor;
  std::vector<std::unique_ptr<HostParameter>> mHostParams;
  std::atomic<bool> mMasterBypass{false};
  std::atomic<int32_t> mNumChanges{0};
};
