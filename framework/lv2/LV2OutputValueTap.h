// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A headless editor attached to the plug-in that keeps the latest value of each one-channel
// control message the plug-in publishes under a control tag that an output port shows.

#include <span>
#include <vector>

#include "framework/lv2/LV2PlugFactory.h"
#include "framework/plug/IEditorView.h"

class LV2OutputValueTap final : public IEditorView
{
public:
  // Instantiation thread.
  explicit LV2OutputValueTap(std::span<const LV2OutputValue> outputs);

  void OnParamValueFromDelegate(int, double) override {}
  // The thread that runs the plug-in's idle tick (here the audio thread): stores the value of a
  // one-channel record (tag, channel count, channel offset, float value). Never allocates.
  void OnControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize, const void* data) override;

  // The last value of output i (0 before any).
  float Value(int i) const { return mValues[i]; }

private:
  std::vector<int> mCtrlTags;
  std::vector<float> mValues;
};
