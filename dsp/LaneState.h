// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one form of the stages' per-strip states. A stage declares its state once, as a struct template
// over the value type of its members: State<LanePair> is the state as kept between passes (each member
// both strips' values side by side, element [s] strip s), State<Pair> its register copy during a pass.
// LoadState and StoreState move the whole list of members, so a new state value is one line in its
// stage's state struct; a pass stores its copy back once, for the lanes that ran.

#include <cstddef>
#include <cstring>
#include <utility>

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

// Copies a state's lane pairs one by one, from one of the two forms into the other. A whole-struct copy
// of a state (a bit cast, an assignment) is a block move that costs more than a pass over one frame;
// pair by pair the copy needs no block move, and a pass's copy can live in registers.
template <class To, class From, std::size_t... I>
inline void CopyLanePairs(To& to, const From& from, std::index_sequence<I...>)
{
  static_assert(sizeof(To) == sizeof(From) && sizeof(From) == sizeof...(I) * sizeof(LanePair),
                "a state holds lane pairs only");
  auto* const dst = reinterpret_cast<std::byte*>(&to);
  const auto* const src = reinterpret_cast<const std::byte*>(&from);
  (std::memcpy(dst + I * sizeof(LanePair), src + I * sizeof(LanePair), sizeof(LanePair)), ...);
}

template <class State>
inline constexpr auto kLanePairsOf = std::make_index_sequence<sizeof(State) / sizeof(LanePair)>{};

// The register copy of a kept state.
template <template <class> class State>
inline State<Pair> LoadState(const State<LanePair>& kept)
{
  static_assert(sizeof(State<Pair>) == sizeof(State<LanePair>), "a state holds lane pairs only");
  State<Pair> copy;
  CopyLanePairs(copy, kept, kLanePairsOf<State<LanePair>>);
  return copy;
}

// The register copy written back into the kept state, in the lanes that ran; the others keep theirs.
template <template <class> class State>
inline void StoreState(const State<Pair>& copy, State<LanePair>& kept, LaneMask runs)
{
  if (runs.Both())
  {
    CopyLanePairs(kept, copy, kLanePairsOf<State<LanePair>>);
    return;
  }
  if (!runs.Any())
    return;
  // One lane: its double of every pair, the other lane's left as kept.
  const std::size_t lane = runs.lane0 ? 0 : 1;
  auto* const dst = reinterpret_cast<std::byte*>(&kept);
  const auto* const src = reinterpret_cast<const std::byte*>(&copy);
  for (std::size_t i = 0; i < sizeof(State<LanePair>) / sizeof(LanePair); ++i)
  {
    const std::size_t at = i * sizeof(LanePair) + lane * sizeof(double);
    std::memcpy(dst + at, src + at, sizeof(double));
  }
}

// A biquad's states z1, z2 in both lanes (its coefficients live in the filter bank).
template <class L>
struct BiquadStateOf
{
  L z1 = kTiny;
  L z2 = kTiny;
};

} // namespace dsp
