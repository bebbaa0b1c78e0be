// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parameters' control input ports: the value the wrapper last took from each, and the
// host changes found by comparing with it. Values that the plug-in's coupling sets on its own
// are never written back: LV2 input ports belong to the host.

#include <atomic>
#include <cstdint>
#include <vector>

class IPluginBase;

class LV2ParamPorts
{
public:
  // Instantiation thread: one port per parameter, taken as applied at the current values.
  explicit LV2ParamPorts(const IPluginBase& plug);
  // Unconnected ports point into this object.
  LV2ParamPorts(const LV2ParamPorts&) = delete;
  LV2ParamPorts& operator=(const LV2ParamPorts&) = delete;

  // Audio or instantiation thread: the host's buffer for parameter paramIdx (null: none); an
  // index outside the parameters is ignored.
  void Connect(uint32_t paramIdx, const float* port)
  {
    if (paramIdx < mPorts.size())
    {
      mPorts[paramIdx] = port;
      mRead[paramIdx] = port ? port : &mSeen[paramIdx];
    }
  }

  // Audio thread: true when a connected port differs from the value last taken from it.
  // Equal means the same number or the same bits (a port held at NaN changes once). When no
  // port's bits moved since the last call, one pass without branches answers.
  bool HasChanges();
  // Audio thread: applies every changed port in index order as a host change (the value
  // constrained into the parameter, then OnParamChange with the host as source), so that the
  // coupling runs as for host automation. Until the first such change after a restore, a port
  // that the host sets to its restored value is taken as applied instead. Never allocates or locks.
  void ApplyChanges(IPluginBase& plug);
  // Audio thread, at the first run after a restore: the parameters' values, rounded to the
  // port's float, are the restored values. A port the host sets to its restored value (before
  // this run or later) starts no change; a port set to any other value since the last run is a
  // host change, whether it was set before or after the restore. A port the host has not
  // written since the last run is no change: the restored value stands until the host writes
  // it (a host may write its restored port values a run late). Never allocates.
  void TakeRestoredValues(const IPluginBase& plug);

  // Any thread: the value last taken from parameter paramIdx's port (at construction the
  // parameter's value), the host's port value as far as the instance knows it.
  float TakenPortValue(int paramIdx) const { return mApplied[paramIdx].load(std::memory_order_relaxed); }

private:
  bool Differs(int paramIdx) const;
  // True when some port's bits differ from those seen at the last comparison.
  bool AnyPortMoved() const;

  std::vector<const float*> mPorts;
  std::vector<std::atomic<float>> mApplied; // written by the audio thread only
  // Audio thread only. Each port's value as last compared; it is the same as the value taken
  // from the port (or +0 and -0 to it), so a port whose bits have not moved since has no change.
  std::vector<float> mSeen;
  // mPorts with an unconnected port reading its own mSeen entry, so it never moves.
  std::vector<const float*> mRead;
  std::vector<float> mRestored;
  bool mRestoredStand = false; // no host change applied since the last restore
};
