// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <limits>
#include <random>

#include "framework/plug/IPluginBase.h"
#include "tests/support/PlugFixture.h"

namespace
{
const uint32_t kChunkID = FourCharCode("KVTi");

AAXChunkRecord Record(std::vector<uint8_t>& bytes, uint32_t chunkID = kChunkID)
{
  AAXChunkRecord record{};
  record.chunkID = chunkID;
  record.size = static_cast<int32_t>(bytes.size());
  static uint8_t none = 0; // an empty record still points at data: one without is refused
  record.data = bytes.empty() ? &none : bytes.data();
  return record;
}

class StateChunk : public PlugFixture
{
protected:
  std::vector<uint8_t> GetChunk()
  {
    uint32_t size = 0;
    EXPECT_EQ(host.GetChunkSize(kChunkID, size), kAAXSuccess);
    std::vector<uint8_t> bytes(size);
    AAXChunkRecord record = Record(bytes);
    EXPECT_EQ(host.GetChunk(kChunkID, record), kAAXSuccess);
    EXPECT_EQ(record.size, static_cast<int32_t>(size));
    return bytes;
  }
  AAX_Result SetChunk(std::vector<uint8_t> bytes)
  {
    const AAXChunkRecord record = Record(bytes);
    return host.SetChunk(kChunkID, record);
  }
  bool Compare(std::vector<uint8_t> bytes, uint32_t chunkID = kChunkID)
  {
    const AAXChunkRecord record = Record(bytes, chunkID);
    bool equal = false;
    EXPECT_EQ(host.CompareActiveChunk(record, equal), kAAXSuccess);
    return equal;
  }
  void ExpectAllParamsValid()
  {
    for (int i = 0; i < kNumParams; ++i)
    {
      const IParam* p = plug.GetParam(i);
      EXPECT_GE(V(i), p->GetMin()) << p->GetName();
      EXPECT_LE(V(i), p->GetMax()) << p->GetName();
    }
  }
};

std::vector<uint8_t> WithValue(std::vector<uint8_t> bytes, int idx, double value)
{
  std::vector<uint8_t> encoded;
  AppendDoubleLE(encoded, value);
  std::copy(encoded.begin(), encoded.end(), bytes.begin() + 8 * idx);
  return bytes;
}
} // namespace

TEST_F(StateChunk, LayoutIs46LittleEndianDoubles)
{
  const auto bytes = GetChunk();
  ASSERT_EQ(bytes.size(), 368u);
  const std::vector<uint8_t> head = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x38, 0xC0};
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 24), head);
  // "Level Calibration" at its negative-zero default keeps the sign bit.
  const std::vector<uint8_t> negativeZero = {0, 0, 0, 0, 0, 0, 0, 0x80};
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8 * kLevelCalibration, bytes.begin() + 8 * kLevelCalibration + 8),
            negativeZero);
  EXPECT_EQ(bytes, State());
}

TEST_F(StateChunk, RestoreIntoAnotherInstanceIsBitExact)
{
  // Settings that the coupling rules would otherwise disturb: gain link off, linked channels,
  // different left and right values, slot B.
  const std::pair<EParams, double> settings[] = {
    {kLGainLink, 0}, {kRGainLink, 0}, {kLWetGain, -3.3}, {kRWetGain, 2.2}, {kLDryGain, -7},
    {kRDryGain, -11.1}, {kLAttack, 3}, {kRAttack, 33}, {kComparisonSlot, 1}, {kOverSampling, 3},
    {kLThreshold, 12.5}, {kRSidechain, 150}, {kNoiseAmount, 0.77},
  };
  for (const auto& [idx, value] : settings)
    plug.SetParamDirect(idx, value);
  const auto saved = GetChunk();

  Tidelark other;
  IPlugAAX otherHost(other, other);
  otherHost.RegisterHostParameters();
  std::vector<uint8_t> copy = saved;
  const AAXChunkRecord record = Record(copy);
  EXPECT_EQ(otherHost.SetChunk(kChunkID, record), kAAXSuccess);
  std::vector<uint8_t> restored;
  other.SerializeState(restored);
  EXPECT_EQ(restored, saved);
  EXPECT_EQ(other.GetComparison().CurrentSlot(), 1);

  // A fresh default state, negative zero included, also survives the trip.
  Tidelark fresh;
  std::vector<uint8_t> defaults;
  fresh.SerializeState(defaults);
  EXPECT_EQ(SetChunk(defaults), kAAXSuccess);
  EXPECT_EQ(State(), defaults);
}

TEST_F(StateChunk, SetChunkAnnouncesUpdatesHostAndCounts)
{
  auto bytes = WithValue(State(), kLThreshold, 18);
  const int32_t changes = host.GetNumberOfChanges();
  editor.Clear();
  EXPECT_EQ(SetChunk(bytes), kAAXSuccess);
  EXPECT_EQ(host.GetNumberOfChanges(), changes + 1);
  EXPECT_EQ(editor.FullRefreshes(kNumParams), 1);
  EXPECT_EQ(editor.uiChanges.size(), 2u * kNumParams); // restore pass + editor refresh
  double normalized = 0;
  ASSERT_EQ(host.GetParameterNormalizedValue("4", normalized), kAAXSuccess);
  EXPECT_DOUBLE_EQ(normalized, 0.5);
}

TEST_F(StateChunk, ShortAndLongData)
{
  std::vector<uint8_t> sixteen;
  AppendDoubleLE(sixteen, 0.0); // Power
  AppendDoubleLE(sixteen, 5.0); // L Wet Gain
  HostSet(kLAttack, 3);
  EXPECT_EQ(SetChunk(sixteen), kAAXSuccess);
  EXPECT_EQ(V(kPower), 0);
  EXPECT_EQ(V(kLWetGain), 5);
  EXPECT_EQ(V(kLDryGain), 0); // the first value that did not fit: constrain(0.0)
  EXPECT_EQ(V(kLAttack), 3);  // the rest keep their values

  EXPECT_EQ(plug.UnserializeParams(sixteen.data(), sixteen.size(), 0), -1);
  auto full = State();
  EXPECT_EQ(plug.UnserializeParams(full.data(), full.size(), 0), 368);

  auto longer = WithValue(State(), kLThreshold, 9);
  longer.resize(1000, 0xFF);
  EXPECT_EQ(SetChunk(longer), kAAXSuccess);
  EXPECT_EQ(V(kLThreshold), 9);
  EXPECT_EQ(SetChunk({}), kAAXSuccess);
  EXPECT_EQ(V(kPower), 0); // constrain(0.0)
}

TEST_F(StateChunk, RestoredValuesAreConstrained)
{
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Case
  {
    EParams idx;
    double stored;
    double expected;
  };
  const Case cases[] = {
    {kOverSampling, 9, 4},   {kLBypass, 2.7, 1},      {kLWetSat, 110, 100},    {kLSidechain, 0, 10},
    {kLAttack, kNaN, 20},    {kLevelCalibration, -1e300, -24},
    {kOutputGain, std::numeric_limits<double>::infinity(), 16},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(plug.GetParam(c.idx)->GetName());
    EXPECT_EQ(SetChunk(WithValue(State(), c.idx, c.stored)), kAAXSuccess);
    EXPECT_EQ(V(c.idx), c.expected);
  }
}

TEST_F(StateChunk, CompareToleratesSinglePrecisionNoiseOnly)
{
  const auto current = State();
  EXPECT_TRUE(Compare(current));
  EXPECT_TRUE(Compare(WithValue(current, kLAttack, 20 + 1e-7)));
  EXPECT_FALSE(Compare(WithValue(current, kLAttack, 20.001)));
  EXPECT_FALSE(Compare(WithValue(current, kLAttack, std::numeric_limits<double>::quiet_NaN())));
  EXPECT_FALSE(Compare(std::vector<uint8_t>(current.begin(), current.end() - 1))); // short record
  EXPECT_TRUE(Compare({}, FourCharCode("XXXX")));                                  // another identifier
}

TEST_F(StateChunk, ErrorCodes)
{
  int32_t count = 0;
  EXPECT_EQ(host.GetNumberOfChunks(count), kAAXSuccess);
  EXPECT_EQ(count, 1);
  uint32_t id = 0;
  EXPECT_EQ(host.GetChunkIDFromIndex(0, id), kAAXSuccess);
  EXPECT_EQ(id, kChunkID);
  EXPECT_EQ(host.GetChunkIDFromIndex(1, id), kAAXErrorInvalidChunkIndex);
  EXPECT_EQ(host.GetChunkIDFromIndex(-1, id), kAAXErrorInvalidChunkIndex);

  const uint32_t wrong = FourCharCode("KVTj");
  uint32_t size = 99;
  EXPECT_EQ(host.GetChunkSize(wrong, size), kAAXErrorInvalidChunkID);
  EXPECT_EQ(size, 0u);
  auto bytes = WithValue(State(), kPower, 0);
  AAXChunkRecord record = Record(bytes);
  const int32_t changes = host.GetNumberOfChanges();
  EXPECT_EQ(host.GetChunk(wrong, record), kAAXErrorInvalidChunkID);
  EXPECT_EQ(host.SetChunk(wrong, record), kAAXErrorInvalidChunkID);
  EXPECT_EQ(V(kPower), 1);
  EXPECT_EQ(host.GetNumberOfChanges(), changes);

  std::vector<uint8_t> small(100);
  AAXChunkRecord smallRecord = Record(small);
  EXPECT_EQ(host.GetChunk(kChunkID, smallRecord), kAAXErrorBufferTooSmall);
}

TEST_F(StateChunk, RandomBytesNeverBreakRestoreOrCompare)
{
  std::mt19937 rng(1234);
  for (int round = 0; round < 400; ++round)
  {
    std::vector<uint8_t> bytes(rng() % 800);
    for (auto& b : bytes)
      b = static_cast<uint8_t>(rng());
    // Some rounds plant special values so that NaNs and infinities are hit often.
    if (bytes.size() >= 368 && round % 2 == 0)
    {
      const double specials[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(), -0.0, 1e308, -200.0};
      for (int i = 0; i < kNumParams; i += 3)
        bytes = WithValue(bytes, i, specials[rng() % std::size(specials)]);
    }
    Compare(bytes);
    EXPECT_EQ(SetChunk(bytes), kAAXSuccess);
    ExpectAllParamsValid();
  }
}

// The slot the values were last recalled from: a recall sets it; a host's restore sets it to the
// slot its format keeps beside the state (also the current slot), or to none for a state without
// one or with one outside the list (the current slot stays); the design's host chunk keeps none.
TEST_F(StateChunk, TheRecalledSlotIsTheOneTheLastRecallOrRestoreNamed)
{
  EXPECT_EQ(plug.GetRecalledPresetIdx(), kNoPresetIdx);
  ASSERT_TRUE(plug.RestorePreset(3));
  EXPECT_EQ(plug.GetRecalledPresetIdx(), 3);
  const std::vector<uint8_t> state = State();
  struct Case
  {
    int named;
    int recalled;
    int current;
  };
  for (const Case& c : {Case{7, 7, 7}, Case{kNoPresetIdx, kNoPresetIdx, 7}, Case{39, 39, 39}, Case{40, kNoPresetIdx, 39},
                        Case{0, 0, 0}, Case{-2, kNoPresetIdx, 0}})
  {
    SCOPED_TRACE(c.named);
    EXPECT_EQ(plug.UnserializeState(state.data(), state.size(), 0, c.named), 368);
    EXPECT_EQ(plug.GetRecalledPresetIdx(), c.recalled);
    EXPECT_EQ(plug.GetCurrentPresetIdx(), c.current);
  }
  ASSERT_TRUE(plug.RestorePreset(5));
  EXPECT_EQ(SetChunk(state), kAAXSuccess);
  EXPECT_EQ(plug.GetRecalledPresetIdx(), kNoPresetIdx);
}

// An editor on an object of its own hands its recall over only while the slot it last saw is
// still there: a restore in between is kept.
TEST_F(StateChunk, AHandedOverSlotNeverReplacesARestoreTheEditorDidNotSee)
{
  EXPECT_TRUE(plug.HandOverRecalledPresetIdx(kNoPresetIdx, 6));
  EXPECT_EQ(plug.GetRecalledPresetIdx(), 6);
  EXPECT_EQ(plug.GetCurrentPresetIdx(), 6);
  const std::vector<uint8_t> state = State();
  plug.UnserializeState(state.data(), state.size(), 0, 2); // the host restores meanwhile
  EXPECT_FALSE(plug.HandOverRecalledPresetIdx(6, 9));
  EXPECT_EQ(plug.GetRecalledPresetIdx(), 2);
  EXPECT_TRUE(plug.HandOverRecalledPresetIdx(2, 99)); // outside the list: none
  EXPECT_EQ(plug.GetRecalledPresetIdx(), kNoPresetIdx);
  EXPECT_EQ(plug.GetCurrentPresetIdx(), 2);
}
