// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plug-in: identity, parameters, factory presets, parameter coupling, A/B comparison,
// block processing and metering, on the framework's format-free bases; each host wrapper (the
// AAX host interface, LV2, VST3, CLAP, the tool) holds an object of it.

#include <array>
#include <cstdint>
#include <optional>

#include "dsp/Engine.h"
#include "framework/plug/IPlugAPIBase.h"
#include "framework/plug/IPlugProcessor.h"
#include "framework/plug/LatestValueMailbox.h"
#include "plugin/Comparison.h"
#include "plugin/MeterPublisher.h"
#include "plugin/Parameters.h"

class Tidelark;

// Steps of the constructor filled in by libraries that the core does not include.
struct TidelarkHooks
{
  // Applies the user preset file of slot 0, if there is one.
  void (*applyStartupUserPreset)(Tidelark& plug) = nullptr;
  // Installs the editor factory and layout function.
  void (*installEditor)(Tidelark& plug) = nullptr;
};

// The configuration record handed to the framework base.
const IPlugConfig& TidelarkConfig();
constexpr int kNumPresets = 40;

class Tidelark final : public IPlugAPIBase, public IPlugProcessor
{
public:
  // Any host thread, under the creation lock.
  explicit Tidelark(const TidelarkHooks& hooks = {});
  ~Tidelark() override;

  // Host parameter thread, user-interface thread, or the thread of a restore: couples parameters.
  void OnParamChange(int paramIdx, EParamSource source, int sampleOffset = -1) override;
  // User-interface thread, every timer tick: publishes the meters, then the editor scale, then
  // the recalled preset slot when it changed.
  void OnIdle() override;
  // Audio thread.
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override;
  // Setup thread, never during ProcessBlock.
  void OnReset() override;

  // User-interface thread: the two copy buttons of the A/B comparison.
  void CopySlotAToB() { mComparison.Copy(*this, 0, 1); }
  void CopySlotBToA() { mComparison.Copy(*this, 1, 0); }
  const Comparison& GetComparison() const { return mComparison; }
  // The thread that owns this object's storage: takes another object's A/B storage and current
  // slot (an editor that runs on an object of its own starts from the host's instance this way).
  void AdoptComparison(const Comparison& comparison) { mComparison = comparison; }
  // An editor's thread (one editor at a time), while this object runs elsewhere: hands over the
  // A/B storage of the editor's own object. Never waits for the other side.
  void HandOverComparison(const Comparison& comparison) { mHandedComparison.Post(comparison); }
  // The thread that applies the host's changes, before applying them: the storage last handed
  // over, if any, becomes this object's. Never allocates, locks or waits.
  void TakeHandedComparison()
  {
    if (mHandedComparison.Take(mComparison))
      PublishComparison();
  }
  // Instantiation thread, once: from now on this object publishes its A/B storage for an editor
  // that runs on an object of its own (each change is posted by the one thread that makes it: the
  // restore, or the run that applies a host's A/B switch).
  void PublishComparisonForEditor()
  {
    mPublishingComparison = true;
    PublishComparison();
  }
  // An editor's thread (one editor at a time), while this object runs elsewhere: the A/B storage as
  // this object last published it, for an editor that opens. Never waits for the other side.
  const Comparison& LatestComparison() { return mComparisonForEditor.Latest(); }

  // Direct set: stores a constrained value without telling the host or running OnParamChange.
  void SetParamDirect(int paramIdx, double value) { GetParam(paramIdx)->Set(value); }
  double Value(int paramIdx) const { return GetParam(paramIdx)->Value(); }

  // User-interface thread, as an editor is laid out: the editor scale stored in "Plugin Scale",
  // taken as the scale last seen, so the idle step stores nothing until the editor's scale changes.
  float TakeStoredEditorScale()
  {
    mLastEditorScale = static_cast<float>(Value(kPluginScale));
    return mLastEditorScale;
  }

  // The engine's published meter values (user-interface thread).
  const dsp::Engine& GetEngine() const { return mEngine; }
  // User-interface thread, for an object whose engine hears no audio: the meters and readouts show
  // this reduction from the next idle tick on, in place of the engine's.
  void ShowReduction(const GainReduction& reduction) { mShownReduction = reduction; }

  // Constructor thread, start-up step only: non-zero once that step found a parameter away
  // from its default, so slot 0's user preset was not applied.
  int GetStartupApplyBlocked() const { return mStartupApplyBlocked; }
  void SetStartupApplyBlocked(int value) { mStartupApplyBlocked = value; }

private:
  void OnGainChange(int ch, bool wetChanged, bool restoring);
  void OnGainLinkChange(int ch, bool restoring);
  void EditorScaleStep();
  void RecalledPresetStep();

  dsp::Engine mEngine;
  // The engine's snapshot of the parameter values of the last block (audio thread), with the values
  // it was made from, its number (0: none made yet) and the change count when the values were read.
  std::array<double, kNumParams> mSnapshotValues{};
  dsp::BlockParams mSnapshot;
  uint64_t mSnapshotSerial = 0;
  uint64_t mSnapshotChanges = 0;
  // Last wet and dry gains (dB) seen by the gain-link rule, per channel; stored unconstrained.
  std::array<double, 2> mPrevWetGain{};
  std::array<double, 2> mPrevDryGain{};
  Comparison mComparison;
  LatestValueMailbox<Comparison> mHandedComparison;
  // The other way, once PublishComparisonForEditor was called: every change of mComparison.
  LatestValueMailbox<Comparison> mComparisonForEditor;
  bool mPublishingComparison = false;
  void PublishComparison()
  {
    if (mPublishingComparison)
      mComparisonForEditor.Post(mComparison);
  }
  MeterPublisher mMeterPublisher;
  std::optional<GainReduction> mShownReduction;
  float mLastEditorScale = 1.0f;
  int mPublishedPresetIdx = kNoPresetIdx; // the recalled slot the editor was last told of
  int mStartupApplyBlocked = 0;
};
