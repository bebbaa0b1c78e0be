// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The channel-strip settings, one row each: the "L " parameter that sets it for strip 0 and the
// "R " parameter for strip 1, whether "Link Channel Controls" mirrors the two, and how the value
// enters the strip's block snapshot. The coupling's pairs and the snapshot's strip part are read
// from this table; the parameter table (one row per parameter) holds the declarations.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "dsp/BlockParams.h"
#include "plugin/HostValues.h"
#include "plugin/Parameters.h"

struct StripParamSpec
{
  const char* suffix;  // the display name after "L " or "R "
  EParams left;        // strip 0's parameter
  EParams right;       // strip 1's parameter
  bool mirrored;       // copied to the other channel while "Link Channel Controls" is on
  // Stores the value in a strip's snapshot; nullptr for a setting the engine does not read.
  void (*toBlock)(dsp::StripParams& strip, double value);

  // The parameter of channel ch (0 left, 1 right).
  constexpr EParams Of(int ch) const { return ch == 0 ? left : right; }
  // The channel whose parameter paramIdx is (one of left or right).
  constexpr int ChannelOf(int paramIdx) const { return paramIdx == left ? 0 : 1; }
};

inline constexpr bool kMirrored = true;
inline constexpr bool kOwnPerChannel = false;

// clang-format off
inline constexpr std::array<StripParamSpec, 16> kStripTable = {{
  {"Wet Gain",                kLWetGain,               kRWetGain,               kMirrored,
   [](dsp::StripParams& p, double v) { p.wetGain = hostvalue::DbToGain(v); }},
  {"Dry Gain",                kLDryGain,               kRDryGain,               kMirrored,
   [](dsp::StripParams& p, double v) { p.dryGain = hostvalue::DbToGain(v); }},
  {"Threshold",               kLThreshold,             kRThreshold,             kMirrored,
   [](dsp::StripParams& p, double v) { p.thresholdGain = hostvalue::BelowFullScaleGain(v); }},
  {"Sidechain Feedback Mode", kLSidechainFeedbackMode, kRSidechainFeedbackMode, kMirrored,
   [](dsp::StripParams& p, double v) { p.filterBeforeDetector = hostvalue::On(v); }},
  {"Attack",                  kLAttack,                kRAttack,                kMirrored,
   [](dsp::StripParams& p, double v) { p.attackMs = v; }},
  {"Release",                 kLRelease,               kRRelease,               kMirrored,
   [](dsp::StripParams& p, double v) { p.releaseMs = v; }},
  {"Sidechain",               kLSidechain,             kRSidechain,             kMirrored,
   [](dsp::StripParams& p, double v) { p.sidechainHz = v; }},
  {"Bypass",                  kLBypass,                kRBypass,                kMirrored,
   [](dsp::StripParams& p, double v) { p.runs = hostvalue::InvertedOn(v); }},  // 1 runs, 0 bypasses
  {"Wet Sat",                 kLWetSat,                kRWetSat,                kMirrored,
   [](dsp::StripParams& p, double v) { p.wetSat = hostvalue::Fraction(v); }},
  {"Dry Sat",                 kLDrySat,                kRDrySat,                kMirrored,
   [](dsp::StripParams& p, double v) { p.drySat = hostvalue::Fraction(v); }},
  {"Gain Link",               kLGainLink,              kRGainLink,              kMirrored,
   nullptr},  // read only by the coupling
  {"FeedBack",                kLFeedBack,              kRFeedBack,              kMirrored,
   [](dsp::StripParams& p, double v) { p.feedForward = hostvalue::Entry(v) != 0; }},  // 0 is feedback
  {"Auto Release",            kLAutoRelease,           kRAutoRelease,           kMirrored,
   [](dsp::StripParams& p, double v) { p.autoRelease = hostvalue::On(v); }},
  {"Sync Release",            kLSyncRelease,           kRSyncRelease,           kMirrored,
   [](dsp::StripParams& p, double v) { p.syncReleaseBeats = hostvalue::SyncNoteBeats(v); }},
  {"Sidechain Input",         kLSidechainInput,        kRSidechainInput,        kOwnPerChannel,
   [](dsp::StripParams& p, double v) { p.keySource = hostvalue::KeySource(v); }},
  {"Sidechain blend",         kLSidechainBlend,        kRSidechainBlend,        kMirrored,
   [](dsp::StripParams& p, double v) { p.sidechainBlend = hostvalue::Fraction(v); }},
}};
// clang-format on

// The row whose pair holds paramIdx, or nullptr for a parameter of no strip.
constexpr const StripParamSpec* FindStripRow(int paramIdx)
{
  for (const StripParamSpec& row : kStripTable)
    if (row.left == paramIdx || row.right == paramIdx)
      return &row;
  return nullptr;
}

// The row of a setting by its suffix; a suffix without a row does not compile.
consteval const StripParamSpec& StripRow(std::string_view suffix)
{
  for (const StripParamSpec& row : kStripTable)
    if (suffix == row.suffix)
      return row;
  throw "no strip row with this suffix";
}

// The pairs mirrored while "Link Channel Controls" is on, in table order.
struct ChannelPair
{
  EParams left;
  EParams right;
};
inline constexpr std::size_t kNumChannelPairs =
  static_cast<std::size_t>(std::count_if(kStripTable.begin(), kStripTable.end(),
                                         [](const StripParamSpec& row) { return row.mirrored; }));
inline constexpr std::array<ChannelPair, kNumChannelPairs> kChannelPairs = [] {
  std::array<ChannelPair, kNumChannelPairs> pairs{};
  std::size_t n = 0;
  for (const StripParamSpec& row : kStripTable)
    if (row.mirrored)
      pairs[n++] = {row.left, row.right};
  return pairs;
}();

// The partner of a mirrored parameter, or -1 when it has none.
constexpr int ChannelPartner(int paramIdx)
{
  const StripParamSpec* row = FindStripRow(paramIdx);
  if (row == nullptr || !row->mirrored)
    return -1;
  return row->Of(1 - row->ChannelOf(paramIdx));
}
