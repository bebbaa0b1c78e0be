#include "plugin/MeterPublisher.h"

#include "dsp/Engine.h"
#include "dsp/Metering.h"
#include "framework/plug/IEditorDelegate.h"

namespace
{
constexpr int kMeterMsgTag = 0;
}

bool MeterPublisher::RecordQueue::Push(const MeterRecord& r)
{
  const int next = (head + 1) % kQueueSize;
  if (next == tail)
    return false;
  records[head] = r;
  head = next;
  return true;
}

bool MeterPublisher::RecordQueue::Pop(MeterRecord& r)
{
  if (tail == head)
    return false;
  r = records[tail];
  tail = (tail + 1) % kQueueSize;
  return true;
}

void MeterPublisher::PushAndSend(IEditorDelegate& delegate, int ctrlTag, float value)
{
  RecordQueue& queue = mQueues[ctrlTag];
  queue.Push({ctrlTag, 1, 0, value});
  MeterRecord record;
  while (queue.Pop(record))
    delegate.SendControlMsgFromDelegate(ctrlTag, kMeterMsgTag, sizeof(record), &record);
}

GainReduction GainReduction::FromEngine(const dsp::Engine& engine)
{
  return {{engine.GainReductionDb(0), engine.GainReductionDb(1)},
          {engine.GainReductionNorm(0), engine.GainReductionNorm(1)}};
}

GainReduction GainReduction::FromDb(const std::array<double, 2>& db)
{
  return {db, {dsp::MeterPosition(db[0]), dsp::MeterPosition(db[1])}};
}

void MeterPublisher::Publish(IEditorDelegate& delegate, const GainReduction& reduction)
{
  static constexpr int kTextTags[2] = {kCtrlTagReductionTextL, kCtrlTagReductionTextR};
  static constexpr int kMeterTags[2] = {kCtrlTagVUMeterL, kCtrlTagVUMeterR};
  for (int s = 0; s < 2; ++s)
  {
    PushAndSend(delegate, kTextTags[s], dsp::PublishedMeterValue(reduction.db[s]));
    PushAndSend(delegate, kMeterTags[s], dsp::PublishedMeterValue(reduction.position[s]));
  }
}
