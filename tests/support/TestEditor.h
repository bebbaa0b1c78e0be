// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An editor stand-in that records everything the plug-in sends it.

#include <cstring>
#include <vector>

#include "framework/plug/IEditorView.h"

class TestEditor : public IEditorView
{
public:
  struct ParamValue
  {
    int paramIdx;
    double normalized;
  };
  struct ControlMsg
  {
    int ctrlTag;
    int msgTag;
    int dataSize;
    std::vector<unsigned char> data;
  };

  void OnParamValueFromDelegate(int paramIdx, double normalizedValue) override
  {
    paramValues.push_back({paramIdx, normalizedValue});
  }
  void OnParamChangeUI(int paramIdx) override { uiChanges.push_back(paramIdx); }
  void OnControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize, const void* data) override
  {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Copies the payload, so the message outlives the sender's buffer.
    controlMsgs.push_back({ctrlTag, msgTag, dataSize, std::vector<unsigned char>(bytes, bytes + dataSize)});
  }
  double GetDrawScale() const override { return drawScale; }

  // Number of full refreshes (every parameter sent in index order) seen so far.
  int FullRefreshes(int nParams) const
  {
    int count = 0;
    int next = 0;
    for (const ParamValue& v : paramValues)
    {
      // Counts only unbroken runs 0, 1, … nParams − 1; any other index restarts the match, at 1
      // when it is 0. With nParams 3, 0 1 0 1 2 counts once and 0 1 1 2 counts none.
      next = (v.paramIdx == next) ? next + 1 : (v.paramIdx == 0 ? 1 : 0);
      if (next == nParams)
      {
        ++count;
        next = 0;
      }
    }
    return count;
  }

  // Empties the three records but leaves drawScale as it was set.
  void Clear()
  {
    paramValues.clear();
    uiChanges.clear();
    controlMsgs.clear();
  }

  std::vector<ParamValue> paramValues;
  std::vector<int> uiChanges;
  std::vector<ControlMsg> controlMsgs;
  // Returned by GetDrawScale, so a test can set it before the plug-in asks.
  double drawScale = 1.0;
};
