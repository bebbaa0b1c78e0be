#pragma once
// Hands the engine's gain-reduction values to the editor's meters and readouts on every
// user-interface tick, as 16-byte one-channel records through one queue per control tag.

#include <array>
#include <cstdint>

class IEditorDelegate;
namespace dsp
{
class Engine;
}

enum ECtrlTags
{
  kCtrlTagVUMeterL = 0,
  kCtrlTagVUMeterR,
  kCtrlTagReductionTextL,
  kCtrlTagReductionTextR,
  kNumCtrlTags
};

// The one-channel float record a meter control reads: 16 bytes, little-endian.
struct MeterRecord
{
  int32_t ctrlTag;
  int32_t nChans;
  int32_t chanOffset;
  float value;
};
static_assert(sizeof(MeterRecord) == 16);

class MeterPublisher
{
public:
  static constexpr int kQueueSize = 65; // 64 usable records

  // User-interface thread: per strip, the dB readout's record, then the needle's.
  void Publish(IEditorDelegate& delegate, const dsp::Engine& engine);

private:
  struct RecordQueue
  {
    std::array<MeterRecord, kQueueSize> records{};
    int head = 0;
    int tail = 0;
    bool Push(const MeterRecord& r);
    bool Pop(MeterRecord& r);
  };

  void PushAndSend(IEditorDelegate& delegate, int ctrlTag, float value);

  std::array<RecordQueue, kNumCtrlTags> mQueues;
};
