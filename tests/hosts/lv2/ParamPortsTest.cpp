// SPDX-License-Identifier: GPL-3.0-or-later
// The parameters' control ports: a change is found exactly when a connected port's value is not
// the one last taken from it (the same number, or the same bits), whatever the host did to its
// buffers in between: written, rewritten, reconnected, disconnected.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "framework/lv2/LV2ParamPorts.h"
#include "plugin/Tidelark.h"

namespace
{
bool Same(float a, float b) { return a == b || std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

enum class EOp
{
  kWrite,      // the port's buffer gets the value
  kReconnect,  // the port moves to the spare buffer, which holds the value
  kDisconnect, // the port is disconnected; its old buffer then gets the value
};

struct Step
{
  const char* what;
  EOp op;
  int param;
  float value;
  bool changes;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Run in order on one instance: each step starts from the state the previous ones left.
// "L Wet Gain" starts at +0, "L Attack" at 20.
constexpr Step kSteps[] = {
  {"the value it holds rewritten", EOp::kWrite, kLWetGain, 0.0f, false},
  {"-0 where +0 was taken", EOp::kWrite, kLWetGain, -0.0f, false},
  {"+0 again", EOp::kWrite, kLWetGain, 0.0f, false},
  {"a new value", EOp::kWrite, kLWetGain, 3.0f, true},
  {"NaN", EOp::kWrite, kLAttack, kNaN, true},
  {"NaN held", EOp::kWrite, kLAttack, kNaN, false},
  {"back to a number", EOp::kWrite, kLAttack, 21.0f, true},
  {"a spare buffer with the value taken", EOp::kReconnect, kLAttack, 21.0f, false},
  {"a spare buffer with another value", EOp::kReconnect, kLAttack, 22.0f, true},
  {"disconnected, the old buffer written", EOp::kDisconnect, kLWetGain, 5.0f, false},
  {"the last of all ports", EOp::kWrite, kNumParams - 1, 40.0f, true},
  {"the first port", EOp::kWrite, 0, 0.0f, true},
};

TEST(LV2ParamPorts, FindsExactlyThePortsThatDifferFromTheValueTaken)
{
  Tidelark plug;
  LV2ParamPorts ports(plug);
  std::array<float, kNumParams> buffers{};
  std::array<const float*, kNumParams> connected{};
  float spare = 0.0f;
  for (int i = 0; i < kNumParams; ++i)
  {
    buffers[i] = static_cast<float>(plug.Value(i));
    connected[i] = &buffers[i];
    ports.Connect(static_cast<uint32_t>(i), &buffers[i]);
  }
  // What a change means, port by port.
  const auto anyDiffers = [&] {
    for (int i = 0; i < kNumParams; ++i)
    {
      if (connected[i] && !Same(*connected[i], ports.TakenPortValue(i)))
        return true;
    }
    return false;
  };
  ASSERT_FALSE(ports.HasChanges());
  for (const Step& step : kSteps)
  {
    SCOPED_TRACE(step.what);
    switch (step.op)
    {
      case EOp::kWrite:
        buffers[step.param] = step.value;
        break;
      case EOp::kReconnect:
        spare = step.value;
        connected[step.param] = &spare;
        ports.Connect(static_cast<uint32_t>(step.param), &spare);
        break;
      case EOp::kDisconnect:
        connected[step.param] = nullptr;
        ports.Connect(static_cast<uint32_t>(step.param), nullptr);
        buffers[step.param] = step.value;
        break;
    }
    ASSERT_EQ(anyDiffers(), step.changes); // the table itself
    // Asked twice: asking changes nothing.
    EXPECT_EQ(ports.HasChanges(), step.changes);
    EXPECT_EQ(ports.HasChanges(), step.changes);
    if (step.changes)
    {
      ports.ApplyChanges(plug);
      EXPECT_TRUE(Same(ports.TakenPortValue(step.param), step.value));
      if (!std::isnan(step.value))
      {
        EXPECT_EQ(plug.Value(step.param), plug.GetParam(step.param)->Constrain(step.value));
      }
    }
    EXPECT_FALSE(ports.HasChanges());
    EXPECT_FALSE(anyDiffers());
  }
}
} // namespace
