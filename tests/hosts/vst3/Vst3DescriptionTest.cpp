// SPDX-License-Identifier: GPL-3.0-or-later
// What a host reads before processing: the factory's class, the buses and the arrangements the
// instance takes, the parameters with their display texts, and the factory presets as programs.

#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "framework/vst3/Vst3Text.h"
#include "plugin/Tidelark.h"
#include "tests/hosts/vst3/Vst3TestHost.h"

namespace
{
// The controller's own parameters follow the core's indices 0 to kNumParams - 1:
// get_parameter_info at index kNumParams reports this bypass id, and at kNumParams + 1 the program
// id below.
constexpr v3_param_id kBypassId = 0x00100000;
constexpr v3_param_id kProgramId = 0x00100001;
// Speaker arrangements are bit masks, one bit per speaker, so adding V3_SPEAKER_C to kStereo makes
// a three-channel bus that no configuration accepts.
constexpr v3_speaker_arrangement kStereo = V3_SPEAKER_L | V3_SPEAKER_R;
constexpr v3_speaker_arrangement kMono = V3_SPEAKER_M;

// The UTF-16 buffers here are 128 units, the size of the VST3 string fields, so the conversion
// reads no further than that.
std::string Text(const int16_t* s) { return Utf16ToUtf8(s, 128); }
} // namespace

TEST(Vst3Factory, DescribesOneDynamicsEffectWithVendorAndVersion)
{
  Vst3Module module(Vst3BundleLibrary());
  ASSERT_TRUE(module.Valid()) << module.Error();
  v3_plugin_factory** factory = module.Factory();
  v3_factory_info info{};
  ASSERT_EQ(v3_cpp_obj(factory)->get_factory_info(factory, &info), V3_OK);
  EXPECT_STREQ(info.vendor, "Quillmere");
  // There is exactly one class, so index 1 at the end of the class-info checks is out of range and
  // gives V3_INVALID_ARG.
  ASSERT_EQ(v3_cpp_obj(factory)->num_classes(factory), 1);

  v3_plugin_factory_2** factory2 = nullptr;
  // Category, sub-categories and version are reported only by the second factory interface, which
  // is queried from the same factory object.
  ASSERT_EQ(v3_cpp_obj_query_interface(factory, v3_plugin_factory_2_iid, &factory2), V3_OK);
  v3_class_info_2 info2{};
  ASSERT_EQ(v3_cpp_obj(factory2)->get_class_info_2(factory2, 0, &info2), V3_OK);
  EXPECT_STREQ(info2.category, "Audio Module Class");
  EXPECT_STREQ(info2.name, TidelarkConfig().pluginName);
  EXPECT_STREQ(info2.sub_categories, "Fx|Dynamics");
  EXPECT_STREQ(info2.vendor, "Quillmere");
  EXPECT_STREQ(info2.version, "1.3.8");
  EXPECT_EQ(v3_cpp_obj(factory2)->get_class_info_2(factory2, 1, &info2), V3_INVALID_ARG);

  // Another class ID makes nothing; the module exports nothing but its three entry points.
  void* obj = nullptr;
  const v3_tuid other = {1, 2, 3};
  // An unknown class ID must fail and must leave the out pointer null.
  EXPECT_NE(v3_cpp_obj(factory)->create_instance(factory, other, v3_component_iid, &obj), V3_OK);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(module.Symbol("MakeVst3Plug"), nullptr);
  EXPECT_EQ(module.Symbol("GetVst3PlugInfo"), nullptr);
}

TEST(Vst3Buses, MainAndAnInactiveSideChainInTheArrangementsOfTheChannelConfigurations)
{
  Vst3Module module(Vst3BundleLibrary());
  Vst3TestInstance host(module);
  v3_component** c = host.Component();
  // The two audio inputs are the main bus and the side-chain. No event input is expected.
  ASSERT_EQ(v3_cpp_obj(c)->get_bus_count(c, V3_AUDIO, V3_INPUT), 2);
  ASSERT_EQ(v3_cpp_obj(c)->get_bus_count(c, V3_AUDIO, V3_OUTPUT), 1);
  EXPECT_EQ(v3_cpp_obj(c)->get_bus_count(c, V3_EVENT, V3_INPUT), 0);
  struct Bus
  {
    int32_t dir, idx, type;
    uint32_t flags;
  };
  // Each bus reports two channels by default. Only the side-chain (AUX) lacks V3_DEFAULT_ACTIVE,
  // so a host must switch it on itself.
  for (const Bus& b : {Bus{V3_INPUT, 0, V3_MAIN, V3_DEFAULT_ACTIVE}, Bus{V3_INPUT, 1, V3_AUX, 0},
                       Bus{V3_OUTPUT, 0, V3_MAIN, V3_DEFAULT_ACTIVE}})
  {
    v3_bus_info info{};
    ASSERT_EQ(v3_cpp_obj(c)->get_bus_info(c, V3_AUDIO, b.dir, b.idx, &info), V3_OK);
    EXPECT_EQ(info.channel_count, 2);
    EXPECT_EQ(info.bus_type, b.type);
    EXPECT_EQ(info.flags, b.flags);
  }
  v3_bus_info info{};
  // Indices past the last bus are refused: 2 for the two inputs, and 1 for the single output on
  // the next line.
  EXPECT_EQ(v3_cpp_obj(c)->get_bus_info(c, V3_AUDIO, V3_INPUT, 2, &info), V3_INVALID_ARG);
  EXPECT_EQ(v3_cpp_obj(c)->activate_bus(c, V3_AUDIO, V3_OUTPUT, 1, true), V3_INVALID_ARG);

  v3_audio_processor** p = host.Processor();
  struct Arrangement
  {
    std::vector<v3_speaker_arrangement> in, out;
    v3_result expected;
  };
  // The plug-in's configurations with a side-chain: 1.1-1 1.2-1 1.2-2 2.1-1 2.1-2 2.2-2.
  for (Arrangement a : {Arrangement{{kMono, kMono}, {kMono}, V3_OK}, Arrangement{{kMono, kStereo}, {kStereo}, V3_OK},
                        Arrangement{{kStereo, kMono}, {kMono}, V3_OK},
                        Arrangement{{kMono, kMono}, {kStereo}, V3_FALSE},
                        Arrangement{{kStereo, kStereo}, {kMono}, V3_FALSE},
                        Arrangement{{kStereo}, {kStereo}, V3_FALSE},
                        Arrangement{{kStereo, kStereo, kStereo}, {kStereo}, V3_FALSE},
                        Arrangement{{kStereo, kStereo | V3_SPEAKER_C}, {kStereo}, V3_FALSE},
                        Arrangement{{kStereo, kStereo}, {kStereo}, V3_OK}})
  {
    // A set of arrangements is accepted only when it matches a listed configuration. For example,
    // mono main and mono side-chain into a stereo output would be 1.1-2, which is not listed, so
    // it gives V3_FALSE. Input lists of one or three buses are refused as well. The last accepted
    // case leaves everything stereo.
    EXPECT_EQ(v3_cpp_obj(p)->set_bus_arrangements(p, a.in.data(), static_cast<int32_t>(a.in.size()), a.out.data(),
                                                  static_cast<int32_t>(a.out.size())),
              a.expected)
      << a.in.size() << " inputs, first " << a.in[0];
  }
  // A refused arrangement leaves the one in use; an accepted one is what the buses report.
  v3_speaker_arrangement mono[2] = {kMono, kStereo};
  v3_speaker_arrangement stereo[1] = {kStereo};
  // Despite its name, the array holds mono main and stereo side-chain. With the stereo output this
  // is configuration 1.2-2, which is accepted.
  ASSERT_EQ(v3_cpp_obj(p)->set_bus_arrangements(p, mono, 2, stereo, 1), V3_OK);
  // A lone input bus is refused. The next checks confirm that the main bus still reports the one
  // channel set just before.
  ASSERT_NE(v3_cpp_obj(p)->set_bus_arrangements(p, stereo, 1, stereo, 1), V3_OK);
  v3_bus_info mainInfo{};
  ASSERT_EQ(v3_cpp_obj(c)->get_bus_info(c, V3_AUDIO, V3_INPUT, 0, &mainInfo), V3_OK);
  EXPECT_EQ(mainInfo.channel_count, 1);
  v3_speaker_arrangement mainArrangement = 0;
  EXPECT_EQ(v3_cpp_obj(p)->get_bus_arrangement(p, V3_INPUT, 0, &mainArrangement), V3_OK);
  EXPECT_EQ(mainArrangement, kMono);
  v3_speaker_arrangement stereoIn[2] = {kStereo, kStereo};
  // All-stereo is accepted again, and get_bus_arrangement then reports the side-chain as stereo.
  ASSERT_EQ(v3_cpp_obj(p)->set_bus_arrangements(p, stereoIn, 2, stereo, 1), V3_OK);
  v3_speaker_arrangement arrangement = 0;
  EXPECT_EQ(v3_cpp_obj(p)->get_bus_arrangement(p, V3_INPUT, 1, &arrangement), V3_OK);
  EXPECT_EQ(arrangement, kStereo);
  EXPECT_EQ(v3_cpp_obj(p)->get_latency_samples(p), 0u);
  EXPECT_EQ(v3_cpp_obj(p)->get_tail_samples(p), 0u);
  EXPECT_EQ(v3_cpp_obj(p)->can_process_sample_size(p, V3_SAMPLE_32), V3_OK);
  // The setup asks for realtime processing of 32-bit samples in blocks of up to 512 at a 100 Hz
  // sample rate. setup_processing must refuse it.
  v3_process_setup low{V3_REALTIME, V3_SAMPLE_32, 512, 100.0};
  EXPECT_NE(v3_cpp_obj(p)->setup_processing(p, &low), V3_OK);
}

TEST(Vst3Parameters, TheCoresParametersWithTheirTextsPlusBypassAndProgram)
{
  Vst3Module module(Vst3BundleLibrary());
  Vst3TestInstance host(module);
  v3_edit_controller** ec = host.Controller();
  const Tidelark core;
  // The count is the core's parameters plus bypass and program.
  ASSERT_EQ(v3_cpp_obj(ec)->get_parameter_count(ec), kNumParams + 2);
  for (int i = 0; i < kNumParams; ++i)
  {
    const IParam& param = *core.GetParam(i);
    SCOPED_TRACE(param.GetName());
    v3_param_info info{};
    ASSERT_EQ(v3_cpp_obj(ec)->get_parameter_info(ec, i, &info), V3_OK);
    EXPECT_EQ(info.param_id, static_cast<v3_param_id>(i));
    EXPECT_EQ(Text(info.title), param.GetName());
    EXPECT_EQ(Text(info.units), param.GetLabel());
    // A stepped parameter has (max - min) / step steps, rounded. For example, a range of 0 to 4
    // with step 1 gives 4 steps. A continuous parameter reports 0.
    const int32_t steps =
      param.GetStepped() ? static_cast<int32_t>(std::lround((param.GetMax() - param.GetMin()) / param.GetStep())) : 0;
    EXPECT_EQ(info.step_count, steps);
    // The default is compared exactly, so the controller must use the core's own normalisation.
    EXPECT_EQ(info.default_normalised_value, param.ToNormalized(param.GetDefault()));
    // Plugin Scale and the comparison slot are the only core parameters the host may not automate.
    const bool automatable = i != kPluginScale && i != kComparisonSlot;
    EXPECT_EQ((info.flags & V3_PARAM_CAN_AUTOMATE) != 0, automatable);
    EXPECT_EQ((info.flags & V3_PARAM_IS_LIST) != 0, param.Type() == IParam::kTypeEnum);
    // A fresh instance's value matches a freshly constructed core's value, which is its default.
    EXPECT_EQ(host.Normalized(info.param_id), param.GetNormalized());

    // Every display text, and a value between the ends, shown as the core shows it and read back.
    for (const double normalized : {0.0, 0.37, 1.0})
    {
      int16_t shown[128]{};
      ASSERT_EQ(v3_cpp_obj(ec)->get_parameter_string_for_value(ec, info.param_id, normalized, shown), V3_OK);
      // The expected plain value comes from the core's mapping, so text and plain value are
      // checked against the same conversion.
      const double plain = param.FromNormalized(normalized);
      EXPECT_EQ(Text(shown), param.GetDisplay(plain));
      EXPECT_EQ(v3_cpp_obj(ec)->normalised_parameter_to_plain(ec, info.param_id, normalized), plain);
      double read = -1.0;
      ASSERT_EQ(v3_cpp_obj(ec)->get_parameter_value_for_string(ec, info.param_id, shown, &read), V3_OK) << Text(shown);
      // Reading the text back may land anywhere within half a step, since the display text can be
      // coarser than the value. The small epsilon covers continuous parameters.
      EXPECT_NEAR(param.FromNormalized(read), plain, param.GetStep() / 2 + 1e-9) << Text(shown);
    }
  }
  int16_t garbage[128]{};
  // Text the Clip parameter cannot parse must return V3_FALSE rather than a value.
  CopyToUtf16("loud", garbage, 128);
  double read = 0.0;
  EXPECT_EQ(v3_cpp_obj(ec)->get_parameter_value_for_string(ec, kClip, garbage, &read), V3_FALSE);

  v3_param_info bypass{};
  ASSERT_EQ(v3_cpp_obj(ec)->get_parameter_info(ec, kNumParams, &bypass), V3_OK);
  EXPECT_EQ(bypass.param_id, kBypassId);
  // Bypass is a two-state list (one step) and carries exactly these three flags.
  EXPECT_EQ(bypass.step_count, 1);
  EXPECT_EQ(bypass.flags, V3_PARAM_CAN_AUTOMATE | V3_PARAM_IS_BYPASS | V3_PARAM_IS_LIST);
  v3_param_info program{};
  ASSERT_EQ(v3_cpp_obj(ec)->get_parameter_info(ec, kNumParams + 1, &program), V3_OK);
  EXPECT_EQ(program.param_id, kProgramId);
  // Only the program-change flag is required on the program parameter. Its other flags are not
  // checked.
  EXPECT_EQ(program.flags & V3_PARAM_PROGRAM_CHANGE, V3_PARAM_PROGRAM_CHANGE);
  v3_param_info none{};
  // One past the last parameter gives V3_INVALID_ARG.
  EXPECT_EQ(v3_cpp_obj(ec)->get_parameter_info(ec, kNumParams + 2, &none), V3_INVALID_ARG);
}

TEST(Vst3Programs, TheFactoryPresetsAreAProgramListOnTheRootUnitAndSelectable)
{
  Vst3Module module(Vst3BundleLibrary());
  Vst3TestInstance host(module);
  Tidelark core;
  int nFactory = 0;
  // Factory presets are the initialised slots at the front. Counting stops at the first
  // uninitialised slot or at NPresets.
  while (nFactory < core.NPresets() && core.GetPreset(nFactory).mInitialized)
    ++nFactory;
  ASSERT_EQ(nFactory, 21);

  v3_unit_information** units = nullptr;
  // Program lists are read through the component's unit interface. The reference taken here is
  // released at the end of the test.
  ASSERT_EQ(v3_cpp_obj_query_interface(host.Component(), v3_unit_information_iid, &units), V3_OK);
  ASSERT_EQ(v3_cpp_obj(units)->get_unit_count(units), 1);
  v3_unit_info unit{};
  ASSERT_EQ(v3_cpp_obj(units)->get_unit_info(units, 0, &unit), V3_OK);
  EXPECT_EQ(unit.id, 0);
  // The single unit is the root, so it has no parent, shown as -1.
  EXPECT_EQ(unit.parent_unit_id, -1);
  ASSERT_EQ(v3_cpp_obj(units)->get_program_list_count(units), 1);
  v3_program_list_info list{};
  ASSERT_EQ(v3_cpp_obj(units)->get_program_list_info(units, 0, &list), V3_OK);
  // The program list belongs to the root unit, which names it by this id.
  EXPECT_EQ(list.id, unit.program_list_id);
  ASSERT_EQ(list.programCount, nFactory);
  for (int i = 0; i < nFactory; ++i)
  {
    int16_t name[128]{};
    ASSERT_EQ(v3_cpp_obj(units)->get_program_name(units, list.id, i, name), V3_OK);
    EXPECT_EQ(Text(name), core.GetPresetName(i));
  }
  int16_t name[128]{};
  // The index just past the last preset is refused.
  EXPECT_EQ(v3_cpp_obj(units)->get_program_name(units, list.id, nFactory, name), V3_INVALID_ARG);

  // The host selects preset 15 through the program parameter: the values are the preset's, and
  // the host hears that they changed.
  constexpr int kSlot = 15;
  v3_edit_controller** ec = host.Controller();
  // Program values are spread evenly over 0 to 1 across the presets. Slot 15 of 21 is 15 / 20 =
  // 0.75.
  const double normalized = static_cast<double>(kSlot) / (nFactory - 1);
  ASSERT_EQ(v3_cpp_obj(ec)->set_parameter_normalised(ec, kProgramId, normalized), V3_OK);
  EXPECT_EQ(host.Normalized(kProgramId), normalized);
  // Restoring the same slot in a local core gives the reference values the host must now hold for
  // every parameter.
  ASSERT_TRUE(core.RestorePreset(kSlot));
  for (int i = 0; i < kNumParams; ++i)
    EXPECT_EQ(host.Normalized(static_cast<v3_param_id>(i)), core.GetParam(i)->GetNormalized()) << i;
  ASSERT_FALSE(host.Handler().calls.empty());
  // The last handler call must be a restart with the param-values-changed flag, so the host
  // re-reads the values the preset changed.
  EXPECT_EQ(host.Handler().calls.back(), "restart " + std::to_string(V3_RESTART_PARAM_VALUES_CHANGED));
  v3_cpp_obj_unref(units);
}
