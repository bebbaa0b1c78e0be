// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A text showing values the plug-in sends as ISenderData records (for example a gain-reduction
// readout): each value of the record formatted with fmt, joined by the separator. Records that
// are too short or carry another message tag are ignored, as is everything while disabled.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/graphics/ISenderData.h"
#include "framework/graphics/controls/ITextControl.h"

template <int MAXNC = 1, typename T = float>
class IRTTextControl : public ITextControl
{
public:
  IRTTextControl(const IRECT& bounds, const char* fmtStr = "%0.2f", const char* separatorStr = ", ",
                 const char* initStr = "", const IText& text = kDefaultText, const IColor& bgColor = COLOR_TRANSPARENT)
    : ITextControl(bounds, initStr, text, bgColor), mFormat(fmtStr ? fmtStr : "%0.2f"),
      mSeparator(separatorStr ? separatorStr : "")
  {
  }

  void OnMsgFromDelegate(int msgTag, int dataSize, const void* data) override
  {
    if (IsDisabled() || msgTag != kUpdateMessage || !data || dataSize < static_cast<int>(sizeof(ISenderData<MAXNC, T>)))
      return;
    ISenderData<MAXNC, T> record;
    std::memcpy(&record, data, sizeof(record));
    const int first = std::clamp(record.chanOffset, 0, MAXNC);
    const int last = std::clamp(record.chanOffset + record.nChans, first, MAXNC);
    std::string s;
    for (int c = first; c < last; ++c)
    {
      char buffer[64];
      std::snprintf(buffer, sizeof(buffer), mFormat.c_str(), static_cast<double>(record.vals[static_cast<size_t>(c)]));
      if (c > first)
        s += mSeparator;
      s += buffer;
    }
    SetStr(s.c_str());
  }

private:
  std::string mFormat;
  std::string mSeparator;
};
