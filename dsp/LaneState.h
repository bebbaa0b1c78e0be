#pragma once
// The one form of the stages' per-strip states. A stage declares its state once, as a struct template
// over the value type of its members: State<LanePair> is the state as kept between passes (each member
// both strips' values side by side, element [s] strip s), State<Pair> its register copy during a pass.
// LoadState and StoreState move the whole list of members, so a new state value is one line in its
// stage's state struct; a pass stores its copy back once, for the lanes that ran.

#include <array>
#include <bit>
#include <cstddef>

#include "dsp/LaneMask.h"
#include "dsp/Lanes.h"

namespace dsp {

// One state value of both strips as kept: v[s] is strip s. Laid out like a Pair, lane 0 first.
struct alignas(16) LanePair
{
  double v[2];

  constexpr LanePair(double x = 0.0) : v{x, x} {}  // the same value in both lanes
  constexpr LanePair(double s0, double s1) : v{s0, s1} {}
  Pair Load() const { return Pair::Load(v); }
};

// The register copy of a kept state.
template <template <class> class State>
inline State<Pair> LoadState(const State<LanePair>& kept)
{
  static_assert(sizeof(State<Pair>) == sizeof(State<LanePair>), "a state holds lane pairs only");
  return std::bit_cast<State<Pair>>(kept);
}

// The register copy written back into the kept state, in the lanes that ran; the others keep theirs.
template <template <class> class State>
inline void StoreState(const State<Pair>& copy, State<LanePair>& kept, LaneMask runs)
{
  if (runs.Both())
  {
    kept = std::bit_cast<State<LanePair>>(copy);
    return;
  }
  if (!runs.Any())
    return;
  using Values = std::array<LanePair, sizeof(State<LanePair>) / sizeof(LanePair)>;
  static_assert(sizeof(Values) == sizeof(State<LanePair>), "a state holds lane pairs only");
  const Values from = std::bit_cast<Values>(copy);
  Values to = std::bit_cast<Values>(kept);
  const int s = runs.lane0 ? 0 : 1;
  for (std::size_t i = 0; i < to.size(); ++i)
    to[i].v[s] = from[i].v[s];
  kept = std::bit_cast<State<LanePair>>(to);
}

// A biquad's states z1, z2 in both lanes (its coefficients live in the filter bank).
template <class L>
struct BiquadStateOf
{
  L z1 = kTiny;
  L z2 = kTiny;
};

} // namespace dsp
