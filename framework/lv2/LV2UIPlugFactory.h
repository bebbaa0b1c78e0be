// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Provided by a bundle's user-interface library: the plug-in object the editor is laid out on
// (the editor's own copy of the plug-in, whose parameters mirror the host's ports) and what the
// plug-in does with the values and the instance that the host hands the user interface.

#include <memory>

class IPluginBase;
class IPlugAPIBase;

class LV2UIPlug
{
public:
  virtual ~LV2UIPlug() = default;

  // The object the editor is installed on. It outlives the editor.
  virtual IPlugAPIBase& Plug() = 0;
  // User-interface thread, on every timer tick after the plug-in's own: takes and hands over
  // what lives in the host's instance, and shows the output values last received.
  virtual void OnTimerTick() = 0;
  // User-interface thread: output value i (as in LV2PlugInfo::outputValues) as the host read it.
  virtual void OnOutputValue(int i, float value) = 0;
};

// User-interface thread, as the host instantiates the user interface: the plug-in object with
// its editor installed. instance is the host's plug-in instance when the host grants access to it
// (instance-access), else null; it outlives the returned object.
std::unique_ptr<LV2UIPlug> MakeLV2UIPlug(IPluginBase* instance);
