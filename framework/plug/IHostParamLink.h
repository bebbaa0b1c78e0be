// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a host wrapper hears of the parameter changes the plug-in makes on its own side (its
// editor's gestures and values), so that the host can record and show them. The wrapper that
// holds the plug-in sets the link; a plug-in that no wrapper holds tells nobody.

class IHostParamLink
{
public:
  virtual ~IHostParamLink() = default;
  // User-interface thread: a gesture on a parameter starts; the changes until its end belong
  // together for a host that records them.
  virtual void BeginParamChange(int paramIdx) { (void)paramIdx; }
  // User-interface thread: the parameter's new normalised value.
  virtual void ParamChanged(int paramIdx, double normalizedValue) = 0;
  // User-interface thread: the gesture ends.
  virtual void EndParamChange(int paramIdx) { (void)paramIdx; }
};
