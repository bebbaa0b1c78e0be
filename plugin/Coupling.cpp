// Parameter coupling: mirrored channel controls, gain-link compensation, the oversampling
// redesign and the A/B swap, run after every parameter change.

#include "plugin/ParameterTable.h"
#include "plugin/Tidelark.h"

namespace
{
constexpr EParams kWetGain[2] = {kLWetGain, kRWetGain};
constexpr EParams kDryGain[2] = {kLDryGain, kRDryGain};
constexpr EParams kGainLink[2] = {kLGainLink, kRGainLink};
} // namespace

void Tidelark::OnParamChange(int paramIdx, EParamSource source, int)
{
  // After a restore or recall every parameter is announced; the restored values are kept
  // as they are: nothing is mirrored or compensated, and A/B does not swap.
  const bool restoring = source == kPresetRecall;
  const bool linked = Value(kLinkChannelControls) == 1;

  switch (paramIdx)
  {
    case kLWetGain:
    case kRWetGain:
      OnGainChange(paramIdx == kLWetGain ? 0 : 1, true, restoring);
      return;
    case kLDryGain:
    case kRDryGain:
      OnGainChange(paramIdx == kLDryGain ? 0 : 1, false, restoring);
      return;
    case kLGainLink:
    case kRGainLink:
      OnGainLinkChange(paramIdx == kLGainLink ? 0 : 1, restoring);
      return;
    case kOverSampling:
      mEngine.RequestRecalc();
      return;
    case kComparisonSlot:
      if (restoring)
        mComparison.Adopt(GetParam(kComparisonSlot)->Int());
      else
        mComparison.Swap(*this, GetParam(kComparisonSlot)->Int());
      return;
    default:
      break;
  }

  const int partner = ChannelPartner(paramIdx);
  if (partner >= 0 && linked && !restoring)
  {
    SetParamDirect(partner, Value(paramIdx));
    SendCurrentParamValuesFromDelegate();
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
  const int gainLink = GetParam(kGainLink[ch])->Int();
  const EParams* changedIdx = wetChanged ? kWetGain : kDryGain;
  const EParams* balanceIdx = wetChanged ? kDryGain : kWetGain;
  std::array<double, 2>& prevChanged = wetChanged ? mPrevWetGain : mPrevDryGain;
  std::array<double, 2>& prevBalance = wetChanged ? mPrevDryGain : mPrevWetGain;

  if (linked)
  {
    SetParamDirect(changedIdx[other], Value(changedIdx[ch]));
    SendCurrentParamValuesFromDelegate();
    prevChanged[other] = Value(changedIdx[ch]);
  }
  if (gainLink != 0)
    return;

  const double changed = Value(changedIdx[ch]);
  const double balance = prevBalance[ch] - (changed - prevChanged[ch]);
  SetParamDirect(balanceIdx[ch], balance);
  prevBalance[ch] = balance;
  prevChanged[ch] = changed;
  if (linked)
  {
    prevBalance[other] = balance;
    prevChanged[other] = changed;
    SetParamDirect(balanceIdx[other], balance);
  }
  SendCurrentParamValuesFromDelegate();
}

// A gain link switch captures the current gains as the start of the compensation.
void Tidelark::OnGainLinkChange(int ch, bool restoring)
{
  mPrevDryGain[ch] = Value(kDryGain[ch]);
  mPrevWetGain[ch] = Value(kWetGain[ch]);
  if (restoring)
    return;
  if (Value(kLinkChannelControls) == 1)
  {
    SetParamDirect(kGainLink[1 - ch], Value(kGainLink[ch]));
    SendCurrentParamValuesFromDelegate();
  }
}
