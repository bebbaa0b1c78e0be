// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps the editor's plug-in object and the host's parameter ports in agreement. The host owns
// the ports: a value it reports becomes the object's value (as a host change, so the coupling
// runs and the controls follow). Whatever changed the object's values since — an editor
// gesture, the coupling, an A/B swap or copy, a preset recall, the editor's scale — is written
// to the ports on the next Flush, so the host and its instance take the same values. Gestures
// reach the host as touch begin and end where the host offers ui:touch.
//
// User-interface thread only.

#include <span>
#include <vector>

#include <lv2/ui/ui.h>

class IPlugAPIBase;

class LV2UIParamSync
{
public:
  // The ports are taken to hold portValues (one per parameter; when empty, the object's current
  // values) until the host reports others.
  LV2UIParamSync(IPlugAPIBase& plug, LV2UI_Write_Function write, LV2UI_Controller controller,
                 const LV2UI_Touch* touch, std::span<const float> portValues = {});

  // The host's value of parameter paramIdx's port. A value reported for a parameter within an
  // editor gesture is taken as the port's value but leaves the parameter to the gesture.
  void FromHost(int paramIdx, float value);
  // An editor gesture on paramIdx begins (touch grabbed) or ends (its last value written, then
  // touch released).
  void Gesture(int paramIdx, bool begin);
  // Writes every parameter whose value differs from its port's (as a float) to the port.
  void Flush();

private:
  void Write(int paramIdx);

  IPlugAPIBase& mPlug;
  LV2UI_Write_Function mWrite;
  LV2UI_Controller mController;
  const LV2UI_Touch* mTouch;
  std::vector<float> mPortValues;  // the value each port holds as far as the user interface knows
  std::vector<int> mGestureDepth;  // open gestures per parameter
};
