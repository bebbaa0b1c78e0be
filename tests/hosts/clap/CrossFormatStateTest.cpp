// SPDX-License-Identifier: GPL-3.0-or-later
// The state moves between formats: what the LV2 bundle saves (loaded through liblilv) the CLAP
// plug-in loads and saves again byte for byte, and the other way round, with values that the
// coupling set among them.

#include <string>

#include <gtest/gtest.h>

#include "plugin/Parameters.h"
#include "tests/hosts/clap/ClapTestSupport.h"
#include "tests/hosts/lv2/LilvHost.h"

TEST(ClapCrossFormatState, LV2StateLoadsInCLAPAndBack)
{
  ClapModule module(std::string(TIDELARK_CLAP_PATH) + "/Tidelark.clap");
  ASSERT_NE(module.Entry(), nullptr) << module.Error();
  const auto& world = LilvTestWorld::Get();

  // LV2 -> CLAP: controls set as a host sets them, one run to apply them (with the coupling).
  LV2TestInstance lv2;
  ASSERT_TRUE(lv2.Valid());
  lv2.Control(world.PortIndex("l_threshold")) = 22.0f;
  lv2.Control(world.PortIndex("l_release")) = 777.0f;
  lv2.Control(world.PortIndex("l_sync_release")) = 4.0f;
  float silence[64] = {}, outL[64], outR[64];
  lv2.Run(silence, silence, nullptr, nullptr, outL, outR, 64);
  const std::vector<uint8_t> fromLV2 = lv2.SaveState();
  ASSERT_EQ(fromLV2.size(), 368u);
  ClapInstance clap(*module.Entry());
  ASSERT_TRUE(clap.LoadState(fromLV2));
  EXPECT_EQ(clap.SaveState(), fromLV2);
  EXPECT_EQ(clap.Value(kLRelease), 777.0);
  EXPECT_EQ(clap.Value(kRThreshold), clap.Value(kLThreshold)) << "the coupling's value came along";

  // CLAP -> LV2: values set by events, the coupling's among them.
  ClapInstance other(*module.Entry());
  other.Flush({{0, kLThreshold, 9.5}, {0, kOutputGain, -3.0}, {0, kComparisonSlot, 0.0}});
  const std::vector<uint8_t> fromCLAP = other.SaveState();
  LV2TestInstance restored;
  restored.RestoreState(fromCLAP);
  EXPECT_EQ(restored.SaveState(), fromCLAP);
  EXPECT_NE(fromCLAP, fromLV2);
}
