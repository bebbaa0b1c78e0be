#pragma once
// Biquads of both strips as one two-lane filter (lane s = strip s), for passes that hold the
// filter states in registers.

#include "dsp/FilterBank.h"
#include "dsp/Lanes.h"

namespace dsp {

// A biquad in both lanes: per-lane coefficients and each lane's states z1, z2.
struct PairBiquad
{
  PairCoefs c;
  Pair z1, z2;

  Pair operator()(Pair in) { return Biquad(c, in, z1, z2); }
};

// Lane s runs strip s's filter at slot s of the bank and of the strip's FilterStates. The states
// are read when the pass starts and written back, for the running lanes, when it ends (on destruction).
class SlotFilterPair
{
public:
  SlotFilterPair(const FilterBank& bank, FilterStates (&z)[2], int slot, LaneMask runs)
    : SlotFilterPair(bank, z, slot, slot, runs)
  {
  }
  SlotFilterPair(const FilterBank& bank, FilterStates (&z)[2], int slot0, int slot1, LaneMask runs)
    : mBank(bank), mZ(z), mSlot{slot0, slot1}, mRuns(runs),
      mFilter{PairCoefs(bank.slot[slot0], bank.slot[slot1]), Pair(z[0].z1[slot0], z[1].z1[slot1]),
              Pair(z[0].z2[slot0], z[1].z2[slot1])}
  {
  }
  ~SlotFilterPair()
  {
    StoreLanes(mFilter.z1, mZ[0].z1[mSlot[0]], mZ[1].z1[mSlot[1]], mRuns);
    StoreLanes(mFilter.z2, mZ[0].z2[mSlot[0]], mZ[1].z2[mSlot[1]], mRuns);
  }
  SlotFilterPair(const SlotFilterPair&) = delete;
  SlotFilterPair& operator=(const SlotFilterPair&) = delete;

  Pair operator()(Pair in) { return mFilter(in); }

  // Lane s alone; the other lane's states stay as they are.
  double RunLane(int s, double in)
  {
    double z1[2], z2[2];
    mFilter.z1.Store(z1[0], z1[1]);
    mFilter.z2.Store(z2[0], z2[1]);
    const double out = Biquad(mBank.slot[mSlot[s]], in, z1[s], z2[s]);
    mFilter.z1 = Pair(z1[0], z1[1]);
    mFilter.z2 = Pair(z2[0], z2[1]);
    return out;
  }

private:
  const FilterBank& mBank;
  FilterStates (&mZ)[2];
  const int mSlot[2];
  const LaneMask mRuns;
  PairBiquad mFilter;
};

} // namespace dsp
