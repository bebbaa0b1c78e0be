// SPDX-License-Identifier: GPL-3.0-or-later
// Tidelark's editor in an LV2 host: the editor runs on a Tidelark object of the user interface's
// own, which the LV2 layer keeps in agreement with the host's ports. When the host grants access
// to its instance, the object starts from the instance's values and A/B storage, and every
// change of the A/B storage made in the editor (a swap, a copy, a preset recall) is handed back
// to the instance, so that it survives the editor and an A/B switch the host sends later finds
// the same settings. The preset slot the values were last recalled from travels both ways too: a
// host's preset recall or session restore names it in the editor's preset browser, and a recall in
// the browser is kept by the instance, whose saved state carries it. The gain-reduction output
// ports drive the meters and readouts.
//
// The storage is handed over through the instance's mailbox, which the instance's audio thread
// takes at its next run, before it applies the host's port values: the editor hands the storage
// over in the tick that writes an A/B switch to the host's port, so the run that applies the
// switch swaps with the storage handed over.

#include <array>

#include "framework/lv2/LV2UIPlugFactory.h"
#include "plugin/MeterPublisher.h"
#include "plugin/Tidelark.h"
#include "ui/TidelarkEditor.h"

namespace
{
class TidelarkUIPlug final : public LV2UIPlug
{
public:
  explicit TidelarkUIPlug(Tidelark* instance) : mInstance(instance)
  {
    TidelarkHooks hooks;
    hooks.installEditor = &InstallTidelarkEditor;
    mPlug = std::make_unique<Tidelark>(hooks);
    mPlug->SetFormatText("LV2");
    if (!mInstance)
      return;
    // As a restore: the instance's values are kept as they are, the coupling adds nothing.
    for (int i = 0; i < kNumParams; ++i)
      mPlug->SetParamDirect(i, mInstance->Value(i));
    for (int i = 0; i < kNumParams; ++i)
      mPlug->OnParamChange(i, kPresetRecall);
    mPlug->AdoptComparison(mInstance->LatestComparison());
    mHanded = mPlug->GetComparison();
    mSeenPresetIdx = mInstance->GetRecalledPresetIdx();
    mPlug->AdoptRecalledPresetIdx(mSeenPresetIdx);
  }

  IPlugAPIBase& Plug() override { return *mPlug; }

  void OnTimerTick() override
  {
    if (!mInstance)
      return;
    if (!(mPlug->GetComparison() == mHanded))
    {
      mHanded = mPlug->GetComparison();
      mInstance->HandOverComparison(mHanded);
    }
    ExchangeRecalledPreset();
  }

  // The gain-reduction output ports: the object's meters and readouts show them, placed on the
  // meter's scale as the engine places its own.
  void OnOutputValue(int i, float value) override
  {
    if (i < 0 || i >= 2)
      return;
    mReductionDb[i] = value;
    mPlug->ShowReduction(GainReduction::FromDb(mReductionDb));
  }

private:
  // The instance's recalled slot changed (a host's restore): the editor's object takes it, and
  // the browser shows its name on the next tick. Else, when the editor's object recalled another
  // slot, the instance takes that one, unless a restore changed the instance's slot meanwhile.
  void ExchangeRecalledPreset()
  {
    const int instanceSlot = mInstance->GetRecalledPresetIdx();
    if (instanceSlot != mSeenPresetIdx)
    {
      mSeenPresetIdx = instanceSlot;
      mPlug->AdoptRecalledPresetIdx(instanceSlot);
      return;
    }
    const int editorSlot = mPlug->GetRecalledPresetIdx();
    if (editorSlot != mSeenPresetIdx && mInstance->HandOverRecalledPresetIdx(mSeenPresetIdx, editorSlot))
      mSeenPresetIdx = editorSlot;
  }

  Tidelark* mInstance;
  std::unique_ptr<Tidelark> mPlug;
  Comparison mHanded;
  int mSeenPresetIdx = kNoPresetIdx; // the instance's recalled slot as last seen or handed over
  std::array<double, 2> mReductionDb{};
};
} // namespace

// The LV2 bundle's instance is a Tidelark (TidelarkLV2.cpp), built from the same sources as this
// library; the host hands it over as the wrapper's instance.
std::unique_ptr<LV2UIPlug> MakeLV2UIPlug(IPluginBase* instance)
{
  return std::make_unique<TidelarkUIPlug>(static_cast<Tidelark*>(instance));
}
