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

void MeterPublisher::Publish(IEditorDelegate& delegate, const dsp::Engine& engine)
{
  static constexpr int kTextTags[2] = {kCtrlTagReductionTextL, kCtrlTagReductionTextR};
  static constexpr int kMeterTags[2] = {kCtrlTagVUMeterL, kCtrlTagVUMeterR};
  for (int s = 0; s < 2; ++s)
  {
    PushAndSend(delegate, kTextTags[s], dsp::PublishedMeterValue(engine.GainReductionDb(s)));
    PushAndSend(delegate, kMeterTags[s], dsp::PublishedMeterValue(engine.GainReductionNorm(s)));
  }
}
