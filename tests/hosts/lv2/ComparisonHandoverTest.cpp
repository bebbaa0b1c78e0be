// SPDX-License-Identifier: GPL-3.0-or-later
// The A/B storage that the LV2 editor hands to the host's instance (instance-access), with the
// editor's thread and the audio thread at work together: the editor's object changes its storage
// and hands it over on its thread while the instance runs, its A/B switch toggled by the host's
// port, on another; meanwhile editors open and start from the storage the instance published. The
// instance takes what was handed over at its next run; the editor's preset recall is handed over
// beside it. Built a second time under ThreadSanitizer (TIDELARK_TSAN), where any unsynchronised
// access fails the test.

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <lv2/core/lv2.h>

#include "framework/lv2/IPlugLV2.h"
#include "framework/lv2/LV2PortLayout.h"
#include "plugin/Parameters.h"
#include "plugin/Tidelark.h"

extern "C" const LV2_Descriptor* lv2_descriptor(uint32_t index);

namespace
{
constexpr int kRuns = 3000;
constexpr uint32_t kFrames = 32;

class Instance
{
public:
  Instance()
    : mDescriptor(lv2_descriptor(0))
    , mHandle(mDescriptor->instantiate(mDescriptor, 48000.0, "", nullptr))
    , mControls(LV2PortLayout{kNumParams, 2}.NPorts(), 0.0f)
  {
    for (int i = 0; i < kNumParams; ++i)
    {
      mControls[i] = static_cast<float>(Plug().Value(i));
      mDescriptor->connect_port(mHandle, static_cast<uint32_t>(i), &mControls[i]);
    }
    mDescriptor->activate(mHandle);
  }
  ~Instance()
  {
    mDescriptor->deactivate(mHandle);
    mDescriptor->cleanup(mHandle);
  }
  Tidelark& Plug() const { return static_cast<Tidelark&>(static_cast<IPlugLV2*>(mHandle)->GetPlug()); }
  float& Control(int paramIdx) { return mControls[paramIdx]; }
  void Run() { mDescriptor->run(mHandle, kFrames); }

private:
  const LV2_Descriptor* mDescriptor;
  LV2_Handle mHandle;
  std::vector<float> mControls;
};
} // namespace

TEST(LV2ComparisonHandover, TheEditorHandsItsStorageToTheRunningInstance)
{
  Instance instance;
  Tidelark editor; // the editor's own object, as the editor library makes it
  Tidelark opened;  // the object of an editor opened later
  std::atomic<bool> running{true};

  // The audio thread: runs, the host's A/B switch toggled now and then (each switch swaps the
  // instance's storage).
  std::thread audio([&] {
    for (int run = 0; run < kRuns; ++run)
    {
      if (run % 7 == 0)
        instance.Control(kComparisonSlot) = instance.Control(kComparisonSlot) == 0.0f ? 1.0f : 0.0f;
      instance.Run();
    }
    running = false;
  });
  // The editor's thread: the user sets a threshold, switches A/B and copies; every change of the
  // storage is handed over.
  for (int step = 0; running; ++step)
  {
    editor.GetParam(kLThreshold)->Set(static_cast<double>(step % 30));
    editor.GetParam(kComparisonSlot)->Set(static_cast<double>(step % 2));
    editor.OnParamChange(kComparisonSlot, kUI);
    if (step % 3 == 0)
      editor.CopySlotAToB();
    instance.Plug().HandOverComparison(editor.GetComparison());
    // The editor's preset recall is handed over too, while the instance's idle step reads it.
    instance.Plug().HandOverRecalledPresetIdx(instance.Plug().GetRecalledPresetIdx(), step % 21);
    // An editor opening: its object starts from the instance's storage as last published.
    if (step % 5 == 0)
    {
      const Comparison& latest = instance.Plug().LatestComparison();
      EXPECT_TRUE(latest.CurrentSlot() == 0 || latest.CurrentSlot() == 1);
      opened.AdoptComparison(latest);
    }
  }
  audio.join();
  // After the runs, an opening editor finds exactly the instance's storage.
  EXPECT_TRUE(instance.Plug().LatestComparison() == instance.Plug().GetComparison());
  EXPECT_TRUE(instance.Plug().GetRecalledPresetIdx() >= 0 && instance.Plug().GetRecalledPresetIdx() < 21);

  // What is handed over last is the instance's storage after its next run: A live, its
  // threshold (one the loop never set) copied into B.
  editor.GetParam(kComparisonSlot)->Set(0.0);
  editor.OnParamChange(kComparisonSlot, kUI);
  editor.GetParam(kLThreshold)->Set(33.0);
  editor.CopySlotAToB();
  instance.Plug().HandOverComparison(editor.GetComparison());
  EXPECT_FALSE(instance.Plug().GetComparison() == editor.GetComparison());
  instance.Run();
  EXPECT_TRUE(instance.Plug().GetComparison() == editor.GetComparison());
  EXPECT_EQ(instance.Plug().GetComparison().Stored(1, kLThreshold), 33.0);
}
