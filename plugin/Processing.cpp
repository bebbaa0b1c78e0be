// Block processing, reset and the idle hook: the bridge between the framework and the engine.

#include <array>

#include "plugin/BlockSnapshot.h"
#include "plugin/Tidelark.h"

void Tidelark::ProcessBlock(double** inputs, double** outputs, int nFrames)
{
  std::array<double, kNumParams> values;
  for (int i = 0; i < kNumParams; ++i)
    values[i] = Value(i);
  mEngine.ProcessBlock(MakeBlockParams(values.data()), GetSampleRate(), GetTempo(), inputs, outputs, nFrames);
}

void Tidelark::OnReset() { mEngine.Reset(GetSampleRate()); }

void Tidelark::OnIdle()
{
  mMeterPublisher.Publish(*this, mShownReduction ? *mShownReduction : GainReduction::FromEngine(mEngine));
  EditorScaleStep();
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
