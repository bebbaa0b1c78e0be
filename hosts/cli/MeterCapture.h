// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A headless editor that keeps the latest meter values the plug-in publishes on each
// user-interface tick (gain reduction in dB and needle position, per strip), and passes
// everything on to the editor that was open before it, if any.

#include <array>

#include "framework/plug/IEditorView.h"
#include "plugin/MeterPublisher.h"

class MeterCapture final : public IEditorView
{
public:
  explicit MeterCapture(IEditorView* forwardTo = nullptr) : mForwardTo(forwardTo) {}

  void OnParamValueFromDelegate(int paramIdx, double normalizedValue) override
  {
    if (mForwardTo)
      mForwardTo->OnParamValueFromDelegate(paramIdx, normalizedValue);
  }
  void OnParamChangeUI(int paramIdx) override
  {
    if (mForwardTo)
      mForwardTo->OnParamChangeUI(paramIdx);
  }
  void OnControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize, const void* data) override;
  double GetDrawScale() const override { return mForwardTo ? mForwardTo->GetDrawScale() : 1.0; }

  // The last value received under a meter control tag (0 before any).
  double Value(ECtrlTags tag) const { return mValues[tag]; }
  double DbLeft() const { return Value(kCtrlTagReductionTextL); }
  double DbRight() const { return Value(kCtrlTagReductionTextR); }
  double NormLeft() const { return Value(kCtrlTagVUMeterL); }
  double NormRight() const { return Value(kCtrlTagVUMeterR); }

private:
  IEditorView* mForwardTo;
  std::array<double, kNumCtrlTags> mValues{};
};
