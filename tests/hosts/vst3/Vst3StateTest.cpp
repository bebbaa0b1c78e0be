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
