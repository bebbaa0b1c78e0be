// SPDX-License-Identifier: GPL-3.0-or-later
// The component state is the same bytes as the LV2 bundle's state property: a state crosses from
// one format to the other and back unchanged.

#include <vector>

#include <gtest/gtest.h>

#include "tests/hosts/lv2/LilvHost.h"
#include "tests/hosts/vst3/NonDefaultState.h"
#include "tests/hosts/vst3/Vst3TestHost.h"

TEST(Vst3State, AStateCrossesFromLV2ToVST3AndBackBitForBit)
{
  const std::vector<uint8_t> state = NonDefaultState();
  LV2TestInstance lv2;
  ASSERT_TRUE(lv2.Valid());
  lv2.RestoreState(state);
  const std::vector<uint8_t> fromLV2 = lv2.SaveState();
  ASSERT_EQ(fromLV2, state);

  Vst3Module module(Vst3BundleLibrary());
  Vst3TestInstance vst3(module);
  ASSERT_EQ(vst3.SetState(fromLV2), V3_OK);
  const std::vector<uint8_t> fromVST3 = vst3.GetState();
  EXPECT_EQ(fromVST3, state);

  LV2TestInstance again;
  again.RestoreState(fromVST3);
  EXPECT_EQ(again.SaveState(), state);
}
