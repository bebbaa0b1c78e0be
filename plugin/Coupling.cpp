// SPDX-License-Identifier: GPL-3.0-or-later
// Parameter coupling: mirrored channel controls, gain-link compensation, the oversampling
// redesign and the A/B swap, run after every parameter change.

#include "plugin/StripTable.h"
#include "plugin/Tidelark.h"

namespace
{
constexpr const StripParamSpec& kWetGain = StripRow("Wet Gain");
constexpr const StripParamSpec& kDryGain = StripRow("Dry Gain");
constexpr const StripParamSpec& kGainLink = StripRow("Gain Link");
} // namespace

void Tidelark::OnParamChange(int paramIdx, EParamSource source, int)
{
  // After a restore or recall every parameter is announced; the restored values are kept
  // as they are: nothing is mirrored or compensated, and A/B does not swap.
  const bool restoring = source == kPresetRecall;
  const bool linked = Value(kLinkChannelControls) == 1;

  if (const StripParamSpec* row = FindStripRow(paramIdx))
  {
    const int ch = row->ChannelOf(paramIdx);
    if (row == &kWetGain)
      OnGainChange(ch, true, restoring);
    else if (row == &kDryGain)
      OnGainChange(ch, false, restoring);
    else if (row == &kGainLink)
      OnGainLinkChange(ch, restoring);
    else if (row->mirrored && linked && !restoring)
    {
      SetParamDirect(row->Of(1 - ch), Value(paramIdx));
      SendCurrentParamValuesFromDelegate();
    }
    return;
  }

  switch (paramIdx)
  {
    case kOverSampling:
      mEngine.RequestRecalc();
      return;
    case kComparisonSlot:
      if (restoring)
        mComparison.Adopt(GetParam(kComparisonSlot)->Int());
      else
        mComparison.Swap(*this, GetParam(kComparisonSlot)->Int());
      PublishComparison();
      return;
    default:
      break;
  }
}

// With the channel's gain link at 0, wet plus dry gain stays constant: moving one moves the
// other the opposite way from the remembered (unconstrained) gains.
void Tidelark::OnGainChange(int ch, bool wetChanged, bool restoring)
{
  if (restoring)
    return;
  const int other = 1 - ch;
  const bool linked = Value(kLinkChannelControls) == 1;
  const int gainLink = GetParam(kGainLink.Of(ch))->Int();
  const StripParamSpec& changedRow = wetChanged ? kWetGain : kDryGain;
  const StripParamSpec& balanceRow = wetChanged ? kDryGain : kWetGain;
  std::array<double, 2>& prevChanged = wetChanged ? mPrevWetGain : mPrevDryGain;
  std::array<double, 2>& prevBalance = wetChanged ? mPrevDryGain : mPrevWetGain;

  if (linked)
  {
    SetParamDirect(changedRow.Of(other), Value(changedRow.Of(ch)));
    SendCurrentParamValuesFromDelegate();
    prevChanged[other] = Value(changedRow.Of(ch));
  }
  if (gainLink != 0)
    return;

  const double changed = Value(changedRow.Of(ch));
  const double balance = prevBalance[ch] - (changed - prevChanged[ch]);
  SetParamDirect(balanceRow.Of(ch), balance);
  prevBalance[ch] = balance;
  prevChanged[ch] = changed;
  if (linked)
  {
    prevBalance[other] = balance;
    prevChanged[other] = changed;
    SetParamDirect(balanceRow.Of(other), balance);
  }
  SendCurrentParamValuesFromDelegate();
}

// A gain link switch captures the current gains as the start of the compensation.
void Tidelark::OnGainLinkChange(int ch, bool restoring)
{
  mPrevDryGain[ch] = Value(kDryGain.Of(ch));
  mPrevWetGain[ch] = Value(kWetGain.Of(ch));
  if (restoring)
    return;
  if (Value(kLinkChannelControls) == 1)
  {
    SetParamDirect(kGainLink.Of(1 - ch), Value(kGainLink.Of(ch)));
    SendCurrentParamValuesFromDelegate();
  }
}
