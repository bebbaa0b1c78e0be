// SPDX-License-Identifier: GPL-3.0-or-later
// Block processing, reset and the idle hook: the bridge between the framework and the engine.

#include <array>
#include <cstdint>
#include <cstring>

#include "plugin/BlockSnapshot.h"
#include "plugin/Tidelark.h"

// The snapshot is a function of the values alone: the values are read only when one was set since
// the last block, and the snapshot is made again only when a value's bits changed. It is numbered,
// so that the engine sets its block up again only then (or when the rate, the tempo or a redesign
// request changed).
void Tidelark::ProcessBlock(double** inputs, double** outputs, int nFrames)
{
  const uint64_t changes = ParamChangeCount();
  if (mSnapshotSerial == 0 || changes != mSnapshotChanges)
  {
    mSnapshotChanges = changes;
    std::array<double, kNumParams> values;
    for (int i = 0; i < kNumParams; ++i)
      values[i] = Value(i);
    if (mSnapshotSerial == 0 || std::memcmp(values.data(), mSnapshotValues.data(), sizeof values) != 0)
    {
      mSnapshotValues = values;
      mSnapshot = MakeBlockParams(values.data());
      ++mSnapshotSerial;
    }
  }
  mEngine.ProcessBlock(mSnapshot, mSnapshotSerial, GetSampleRate(), GetTempo(), inputs, outputs, nFrames);
}

void Tidelark::OnReset() { mEngine.Reset(GetSampleRate()); }

void Tidelark::OnIdle()
{
  mMeterPublisher.Publish(*this, mShownReduction ? *mShownReduction : GainReduction::FromEngine(mEngine));
  EditorScaleStep();
  RecalledPresetStep();
}

// The preset browser shows the name of the slot the values were last recalled from, whoever
// recalled it (the editor, a host's preset menu, a restored session); an editor that opens reads
// the slot itself.
void Tidelark::RecalledPresetStep()
{
  const int recalled = GetRecalledPresetIdx();
  if (recalled == mPublishedPresetIdx)
    return;
  mPublishedPresetIdx = recalled;
  const int32_t slot = recalled;
  SendControlMsgFromDelegate(kCtrlTagPresetBrowser, 0, sizeof slot, &slot);
}

// While an editor is open, its draw scale is kept in "Plugin Scale" without telling the host.
void Tidelark::EditorScaleStep()
{
  const IEditorView* editor = GetEditor();
  if (!editor)
    return;
  const float scale = static_cast<float>(editor->GetDrawScale());
  if (scale == mLastEditorScale)
    return;
  mLastEditorScale = scale;
  SetParamDirect(kPluginScale, static_cast<double>(scale));
}
