// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/MeterCapture.h"

#include <cstring>

void MeterCapture::OnControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize, const void* data)
{
  // Forwarded before any check, so the earlier editor gets every message, not only meter records.
  if (mForwardTo)
    mForwardTo->OnControlMsgFromDelegate(ctrlTag, msgTag, dataSize, data);
  if (ctrlTag < 0 || ctrlTag >= kNumCtrlTags || dataSize != static_cast<int>(sizeof(MeterRecord)) || !data)
    return;
  MeterRecord record;
  // Copied out rather than cast, since data need not be aligned for a MeterRecord.
  std::memcpy(&record, data, sizeof(record));
  mValues[ctrlTag] = static_cast<double>(record.value);
}
