#pragma once
// A headless editor that keeps the latest meter values the plug-in publishes on each
// user-interface tick (gain reduction in dB and needle position, per strip).

#include <array>

#include "framework/plug/IEditorView.h"
#include "plugin/MeterPublisher.h"

class MeterCapture final : public IEditorView
{
public:
  void OnParamValueFromDelegate(int, double) override {}
  void OnControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize, const void* data) override;

  // The last value received under a meter control tag (0 before any).
  double Value(ECtrlTags tag) const { return mValues[tag]; }
  double DbLeft() const { return Value(kCtrlTagReductionTextL); }
  double DbRight() const { return Value(kCtrlTagReductionTextR); }
  double NormLeft() const { return Value(kCtrlTagVUMeterL); }
  double NormRight() const { return Value(kCtrlTagVUMeterR); }

private:
  std::array<double, kNumCtrlTags> mValues{};
};
