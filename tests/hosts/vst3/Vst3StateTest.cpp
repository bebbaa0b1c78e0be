// SPDX-License-Identifier: GPL-3.0-or-later
// The component state: the core's serialised state; a short or long state refused without a
// change. (The same bytes as the LV2 bundle's state property: Vst3CrossFormatStateTest.cpp.)

#include <vector>

#include <gtest/gtest.h>

#include "plugin/Tidelark.h"
#include "tests/hosts/vst3/NonDefaultState.h"
#include "tests/hosts/vst3/Vst3TestHost.h"

TEST(Vst3State, TheComponentStateIsTheCoresStateAndRestoresBitForBit)
{
  Vst3Module module(Vst3BundleLibrary());
  Vst3TestInstance host(module);
  std::vector<uint8_t> defaults;
  Tidelark().SerializeState(defaults);
  ASSERT_EQ(defaults.size(), 368u);
  EXPECT_EQ(host.GetState(), defaults);

  const std::vector<uint8_t> state = NonDefaultState();
  ASSERT_EQ(host.SetState(state), V3_OK);
  EXPECT_EQ(host.GetState(), state);
  Tidelark restored;
  restored.UnserializeState(state.data(), state.size(), 0);
  for (int i = 0; i < kNumParams; ++i)
    EXPECT_EQ(host.Normalized(static_cast<v3_param_id>(i)), restored.GetParam(i)->GetNormalized()) << i;

  // Refused, and nothing changes: empty, cut, one byte too many.
  for (const size_t size : {size_t{0}, size_t{367}, size_t{8}, size_t{369}})
  {
    std::vector<uint8_t> wrong = defaults;
    wrong.resize(size, 0);
    EXPECT_NE(host.SetState(wrong), V3_OK) << size << " bytes";
    EXPECT_EQ(host.GetState(), state) << size << " bytes";
  }
}

// The slot the values were last recalled from (here the host's program change) is the controller
// state, 4 little-endian bytes beside the unchanged component state, so that the editor names the
// preset after the host restores both; the component state alone names none. A controller state
// that does not hold a slot of the list names none either.
TEST(Vst3State, TheControllerStateKeepsTheRecalledPresetSlot)
{
  constexpr v3_param_id kProgramId = 0x00100001;
  constexpr int kFactoryPresets = 21;
  Vst3Module module(Vst3BundleLibrary());
  Vst3TestInstance host(module);
  EXPECT_TRUE(host.GetControllerState().empty());
  v3_edit_controller** ec = host.Controller();
  ASSERT_EQ(v3_cpp_obj(ec)->set_parameter_normalised(ec, kProgramId, 6.0 / (kFactoryPresets - 1)), V3_OK);
  const std::vector<uint8_t> component = host.GetState();
  const std::vector<uint8_t> controller = host.GetControllerState();
  EXPECT_EQ(controller, (std::vector<uint8_t>{6, 0, 0, 0}));
  EXPECT_EQ(component.size(), 368u);

  Vst3TestInstance restored(module);
  ASSERT_EQ(restored.SetState(component), V3_OK);
  EXPECT_TRUE(restored.GetControllerState().empty());
  ASSERT_EQ(restored.SetControllerState(controller), V3_OK);
  EXPECT_EQ(restored.GetControllerState(), controller);
  EXPECT_EQ(restored.GetState(), component);
  const std::vector<uint8_t> namesNone[] = {{}, {6, 0, 0}, {6, 0, 0, 0, 0}, {40, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF}};
  for (const std::vector<uint8_t>& bytes : namesNone)
  {
    ASSERT_EQ(restored.SetControllerState(controller), V3_OK);
    EXPECT_EQ(restored.SetControllerState(bytes), V3_OK) << bytes.size() << " bytes";
    EXPECT_TRUE(restored.GetControllerState().empty()) << bytes.size() << " bytes";
  }
}
