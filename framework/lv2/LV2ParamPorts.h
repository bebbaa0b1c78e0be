#pragma once
// The parameters' control input ports: the value the wrapper last took from each, and the
// host changes found by comparing with it. Values that the plug-in's coupling sets on its own
// are never written back: LV2 input ports belong to the host.

#include <vector>

class IPluginBase;

class LV2ParamPorts
{
public:
  // Instantiation thread: one port per parameter, taken as applied at the current values.
  explicit LV2ParamPorts(const IPluginBase& plug);

  // Audio or instantiation thread: the host's buffer for parameter paramIdx (null: none).
  void Connect(int paramIdx, const float* port) { mPorts[paramIdx] = port; }

  // Audio thread: true when a connected port differs from the value last taken from it.
  // Equal means the same number or the same bits (a port held at NaN changes once).
  bool HasChanges() const;
  // Audio thread: applies every changed port in index order as a host change (the value
  // constrained into the parameter, then OnParamChange with the host as source), so that the
  // coupling runs as for host automation. Until the first such change after a restore, a port
  // that the host sets to its restored value is taken as applied instead. Never allocates or locks.
  void ApplyChanges(IPluginBase& plug);
  // Audio thread: takes the connected ports' current values as applied without applying them.
  void AdoptPortValues();
  // Audio thread, at the first run after a restore (or at construction): the parameters' values,
  // rounded to the port's float, are taken as applied, so ports that the host sets to them (now
  // or later) start no change. Never allocates.
  void TakeRestoredValues(const IPluginBase& plug);

private:
  bool Differs(int paramIdx) const;

  std::vector<const float*> mPorts;
  std::vector<float> mApplied;
  std::vector<float> mRestored;
  bool mRestoredStand = false; // no host change applied since the last restore
};
