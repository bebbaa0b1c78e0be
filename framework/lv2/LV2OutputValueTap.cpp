// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/lv2/LV2OutputValueTap.h"

#include <cstdint>
#include <cstring>

namespace
{
// The framework's one-channel control record: control tag, channel count, channel offset, value.
struct OneChannelRecord
{
  int32_t ctrlTag;
  int32_t nChans;
  int32_t chanOffset;
  float value;
};
} // namespace

// Both vectors are sized here and share the outputs' indices, so the message handler never has to
// grow them.
LV2OutputValueTap::LV2OutputValueTap(std::span<const LV2OutputValue> outputs)
  : mValues(outputs.size(), 0.0f)
{
  for (const LV2OutputValue& output : outputs)
    mCtrlTags.push_back(output.ctrlTag);
}

// Every output whose tag equals ctrlTag takes the value, so two outputs sharing a tag both follow
// it. Unknown tags, and records of any other size, leave mValues untouched.
void LV2OutputValueTap::OnControlMsgFromDelegate(int ctrlTag, int, int dataSize, const void* data)
{
  if (!data || dataSize != static_cast<int>(sizeof(OneChannelRecord)))
    return;
  OneChannelRecord record;
  std::memcpy(&record, data, sizeof(record));
  for (size_t i = 0; i < mCtrlTags.size(); ++i)
  {
    if (mCtrlTags[i] == ctrlTag)
      mValues[i] = record.value;
  }
}
