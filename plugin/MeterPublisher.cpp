// SPDX-License-Identifier: GPL-3.0-or-later
#include "plugin/MeterPublisher.h"

#include "dsp/Engine.h"
#include "dsp/Metering.h"
#include "framework/plug/IEditorDelegate.h"

namespace
{
// Every meter record goes out with message tag 0; the control it reaches is chosen by ctrlTag
// alone.
constexpr int kMeterMsgTag = 0;

void Send(IEditorDelegate& delegate, int ctrlTag, float value)
{
  // One channel (nChans 1) at offset 0, so the control reads the single float; the tag is written
  // into the record as well as passed to the delegate.
  const MeterRecord record{ctrlTag, 1, 0, value};
  delegate.SendControlMsgFromDelegate(ctrlTag, kMeterMsgTag, sizeof(record), &record);
}
} // namespace

// Index 0 is the left strip, index 1 the right, in both arrays.
GainReduction GainReduction::FromEngine(const dsp::Engine& engine)
{
  return {{engine.GainReductionDb(0), engine.GainReductionDb(1)},
          {engine.GainReductionNorm(0), engine.GainReductionNorm(1)}};
}

GainReduction GainReduction::FromDb(const std::array<double, 2>& db)
{
  // The engine is not consulted: each needle position comes from dsp::MeterPosition applied to
  // that strip's dB value.
  return {db, {dsp::MeterPosition(db[0]), dsp::MeterPosition(db[1])}};
}

void MeterPublisher::Publish(IEditorDelegate& delegate, const GainReduction& reduction)
{
  static constexpr int kTextTags[2] = {kCtrlTagReductionTextL, kCtrlTagReductionTextR};
  static constexpr int kMeterTags[2] = {kCtrlTagVUMeterL, kCtrlTagVUMeterR};
  for (int s = 0; s < 2; ++s)
  {
    // Both values go through dsp::PublishedMeterValue as doubles and are narrowed to float only in
    // Send.
    Send(delegate, kTextTags[s], dsp::PublishedMeterValue(reduction.db[s]));
    Send(delegate, kMeterTags[s], dsp::PublishedMeterValue(reduction.position[s]));
  }
}
