// SPDX-License-Identifier: GPL-3.0-or-later
// The LV2 audio path (connect_port and run: host changes with their coupling, the tempo, the
// float-to-double bridge, the engine and the published values) allocates nothing, takes no
// mutex and writes nothing, whatever the host does between runs (state restores included).

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include "plugin/Parameters.h"
#include "tests/support/AudioPathProbe.h"

namespace
{
// Process-wide URI table for this test, with no lock. The id is computed from the size before the
// insert, so the first URI gets 1, the next 2, and so on.
std::map<std::string, LV2_URID> gUrids;

// If the URI is already present, emplace inserts nothing and leaves the stored id, so repeated
// calls return the same id.
LV2_URID Map(LV2_URID_Map_Handle, const char* uri)
{
  const auto [it, added] = gUrids.emplace(uri, static_cast<LV2_URID>(gUrids.size() + 1));
  return it->second;
}

// Holds a single stored property. Each Store replaces the bytes, key and type wholesale.
struct SavedState
{
  std::vector<uint8_t> bytes;
  uint32_t key = 0;
  uint32_t type = 0;
};

// Copies the value so it outlives the save call, ignores the flags, and always reports success.
LV2_State_Status Store(LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t)
{
  auto* saved = static_cast<SavedState*>(handle);
  saved->bytes.assign(static_cast<const uint8_t*>(value), static_cast<const uint8_t*>(value) + size);
  saved->key = key;
  saved->type = type;
  return LV2_STATE_SUCCESS;
}

// Size and type are written even for an unknown key, but then null is returned, which tells the
// plug-in there is no such property.
const void* Retrieve(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
{
  auto* saved = static_cast<SavedState*>(handle);
  *size = saved->bytes.size();
  *type = saved->type;
  *flags = 0;
  return key == saved->key ? saved->bytes.data() : nullptr;
}

// Port indices fixed for this test. The right side-chain input is kScL + 1. With kNumPorts at 57,
// ports 0 to 56 exist, kControl being the last.
constexpr uint32_t kInL = 47, kInR = 48, kScL = 49, kOutL = 51, kOutR = 52, kEnabled = 46, kControl = 56;
constexpr uint32_t kNumPorts = 57;
} // namespace

TEST(LV2RealTimeSafety, RunNeitherAllocatesNorLocksNorWrites)
{
  const LV2_Descriptor* descriptor = lv2_descriptor(0);
  ASSERT_NE(descriptor, nullptr);
  LV2_URID_Map map{nullptr, Map};
  // With a 256-frame limit, a 300-frame run is processed as 256 frames and then 44.
  int32_t maxBlock = 256; // runs of 300 frames are processed in two pieces
  // The all-zero entry ends the options list.
  LV2_Options_Option options[] = {
    {LV2_OPTIONS_INSTANCE, 0, Map(nullptr, LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t),
     Map(nullptr, LV2_ATOM__Int), &maxBlock},
    {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
  };
  const LV2_Feature mapFeature{LV2_URID__map, &map};
  const LV2_Feature optionsFeature{LV2_OPTIONS__options, options};
  const LV2_Feature* features[] = {&mapFeature, &optionsFeature, nullptr};
  LV2_Handle plug = descriptor->instantiate(descriptor, 48000.0, "", features);
  ASSERT_NE(plug, nullptr);

  constexpr int kFrames = 300;
  // Every port first gets its own float in controls. The audio and atom ports are reconnected
  // before each run.
  std::vector<float> controls(kNumPorts, 0.0f);
  std::vector<float> in0(kFrames), in1(kFrames), key(kFrames), out0(kFrames), out1(kFrames);
  for (int i = 0; i < kFrames; ++i)
  {
    in0[i] = static_cast<float>(0.8 * std::sin(0.031 * i));
    in1[i] = static_cast<float>(0.6 * std::sin(0.017 * i + 1));
    key[i] = i % 40 < 3 ? 0.9f : 0.0f;
  }
  // Atoms are read as 64-bit aligned structures, hence the 8-byte alignment.
  alignas(8) uint8_t sequence[1024];
  LV2_Atom_Forge forge;
  lv2_atom_forge_init(&forge, &map);
  descriptor->activate(plug);
  const auto* state = static_cast<const LV2_State_Interface*>(descriptor->extension_data(LV2_STATE__interface));
  ASSERT_NE(state, nullptr);
  SavedState saved;

  // Each control cycles with a different period, so the 600 runs keep meeting new combinations of
  // settings.
  for (int b = 0; b < 600; ++b)
  {
    controls[kPower] = b % 17 == 16 ? 0.0f : 1.0f;
    controls[kOverSampling] = static_cast<float>(b % 5);
    controls[kLThreshold] = static_cast<float>((b * 7) % 37);
    controls[kLWetGain] = static_cast<float>((b * 3) % 20) - 12.0f;
    controls[kLGainLink] = static_cast<float>((b / 13) % 2);
    // Every ninth run sends NaN.
    controls[kClip] = b % 9 == 0 ? std::nanf("") : static_cast<float>((b * 3) % 101);
    controls[kChannelLink] = static_cast<float>((b / 7) % 2);
    controls[kMidSideMode] = static_cast<float>((b / 3) % 2);
    controls[kLAutoRelease] = static_cast<float>((b / 5) % 2);
    controls[kLSyncRelease] = static_cast<float>(b % 7);
    controls[kComparisonSlot] = static_cast<float>((b / 11) % 2); // swaps every compared value
    // Values run from -0.5 to 3.5, none of them integral.
    controls[kLSidechainInput] = static_cast<float>(b % 5) - 0.5f;
    controls[kEnabled] = b % 23 == 22 ? 0.0f : 1.0f;

    lv2_atom_forge_set_buffer(&forge, sequence, sizeof(sequence));
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_sequence_head(&forge, &frame, 0);
    // Every fourth run carries a tempo event at frame b % 300. Every eighth run's tempo is NaN,
    // and the others range from 60 to 149 BPM.
    if (b % 4 == 0)
    {
      LV2_Atom_Forge_Frame object;
      lv2_atom_forge_frame_time(&forge, b % kFrames);
      lv2_atom_forge_object(&forge, &object, 0, Map(nullptr, LV2_TIME__Position));
      lv2_atom_forge_key(&forge, Map(nullptr, LV2_TIME__beatsPerMinute));
      lv2_atom_forge_float(&forge, b % 8 == 0 ? std::nanf("") : 60.0f + static_cast<float>(b % 90));
      lv2_atom_forge_pop(&forge, &object);
    }
    lv2_atom_forge_pop(&forge, &frame);
    // Save and restore happen outside the probe scope, so only the next run's handling of the
    // restored state is counted.
    if (b % 50 == 25) // a saved state restored between runs: the next run takes it over
    {
      ASSERT_EQ(state->save(plug, Store, &saved, 0, nullptr), LV2_STATE_SUCCESS);
      ASSERT_EQ(state->restore(plug, Retrieve, &saved, 0, nullptr), LV2_STATE_SUCCESS);
    }

    {
      // The probe counts only inside this block, which covers connect_port as well as run.
      AudioPathProbe::Scope audioPath;
      for (uint32_t port = 0; port < kNumPorts; ++port)
        descriptor->connect_port(plug, port, &controls[port]);
      descriptor->connect_port(plug, kInL, in0.data());
      descriptor->connect_port(plug, kInR, in1.data());
      // The left side chain is connected on odd runs only, and the right side chain is never
      // connected.
      descriptor->connect_port(plug, kScL, b % 2 ? key.data() : nullptr);
      descriptor->connect_port(plug, kScL + 1, nullptr);
      // When b is a multiple of 3, the left output is written over the left input.
      descriptor->connect_port(plug, kOutL, b % 3 ? out0.data() : in0.data()); // in place, now and then
      descriptor->connect_port(plug, kOutR, out1.data());
      descriptor->connect_port(plug, kControl, sequence);
      // Every tenth run processes zero frames.
      descriptor->run(plug, b % 10 == 0 ? 0 : kFrames);
    }
    // Restores the input that the in-place run overwrote.
    if (b % 3 == 0)
    {
      for (int i = 0; i < kFrames; ++i)
        in0[i] = static_cast<float>(0.8 * std::sin(0.031 * i));
    }
  }
  descriptor->deactivate(plug);
  descriptor->cleanup(plug);
  // The counts are checked only after cleanup, once the probe scopes are over.
  EXPECT_EQ(AudioPathProbe::Allocations(), 0);
  EXPECT_EQ(AudioPathProbe::Locks(), 0);
  EXPECT_EQ(AudioPathProbe::Writes(), 0);
}
