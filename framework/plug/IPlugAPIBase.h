// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The host-facing half of the plug-in base, knowing no plug-in format: the editor's parameter
// changes told to whichever host wrapper holds the plug-in, the queue of host changes for the
// editor, and the 20 ms user-interface timer.

#include "framework/plug/IHostParamLink.h"
#include "framework/plug/IPluginBase.h"
#include "framework/plug/ParamChangeQueue.h"

class IPlugAPIBase : public IPluginBase
{
public:
  explicit IPlugAPIBase(const IPlugConfig& config);
  ~IPlugAPIBase() override;

  // Setup thread, by the host wrapper that holds the plug-in (null when it lets go): who hears of
  // the plug-in's own parameter changes.
  void SetHostParamLink(IHostParamLink* link) { mHostLink = link; }

  // User-interface thread: the editor changed a parameter. Stores the value, passes the
  // normalized value to the host and calls OnParamChange with the user interface as source.
  void SetParameterValue(int paramIdx, double normalizedValue);
  // User-interface thread: the editor starts or ends a gesture on a parameter (a drag, a click,
  // a typed value); the changes between the two belong together for a host that records them.
  void BeginInformHostOfParamChange(int paramIdx)
  {
    if (mHostLink)
      mHostLink->BeginParamChange(paramIdx);
  }
  void EndInformHostOfParamChange(int paramIdx)
  {
    if (mHostLink)
      mHostLink->EndParamChange(paramIdx);
  }

  // The plug-in format of the host layer in use ("AAX", "LV2", "APP" for a program of our own), as
  // the editor's version text shows it. Set by the host layer.
  const char* GetFormatText() const { return mFormatText; }
  void SetFormatText(const char* text) { mFormatText = text; }

  // User-interface thread: one tick of the timer. Delivers the queued parameter values
  // to the editor, then calls OnIdle. A host or a test drives it every kTimerPeriodMs.
  void OnTimerTick();

  // Host thread, by the host wrapper: a host change to show in the editor on the next timer tick.
  void QueueParamForEditor(int paramIdx, double value) { mParamChangesForEditor.Push({paramIdx, value}); }

private:
  ParamChangeQueue mParamChangesForEditor;
  IHostParamLink* mHostLink = nullptr;
  const char* mFormatText = "";
};
