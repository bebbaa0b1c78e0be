// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <cstring>
#include <vector>

#include "plugin/MeterPublisher.h"
#include "tests/support/PlugFixture.h"

using Idle = PlugFixture;

TEST_F(Idle, PublishesFourMeterRecordsPerTickInOrder)
{
  plug.SetSampleRate(48000);
  plug.OnReset();
  editor.Clear();
  plug.OnTimerTick();
  ASSERT_EQ(editor.controlMsgs.size(), 4u);
  const int expectedTags[] = {kCtrlTagReductionTextL, kCtrlTagVUMeterL, kCtrlTagReductionTextR, kCtrlTagVUMeterR};
  for (size_t k = 0; k < 4; ++k)
  {
    SCOPED_TRACE(k);
    const auto& msg = editor.controlMsgs[k];
    EXPECT_EQ(msg.ctrlTag, expectedTags[k]);
    EXPECT_EQ(msg.msgTag, 0);
    ASSERT_EQ(msg.dataSize, 16);
    MeterRecord record;
    std::memcpy(&record, msg.data.data(), sizeof(record));
    EXPECT_EQ(record.ctrlTag, expectedTags[k]);
    EXPECT_EQ(record.nChans, 1);
    EXPECT_EQ(record.chanOffset, 0);
    EXPECT_EQ(record.value, 0.001f); // the resting value after a reset
  }
}

TEST_F(Idle, MessagesWithoutAnEditorAreDropped)
{
  plug.DetachEditor();
  for (int i = 0; i < 200; ++i) // more ticks than a queue holds
    plug.OnTimerTick();
  plug.AttachEditor(&editor);
  plug.OnTimerTick();
  EXPECT_EQ(editor.controlMsgs.size(), 4u);
}

TEST_F(Idle, EditorDrawScaleIsKeptInPluginScale)
{
  editor.drawScale = 1.5;
  const int32_t changes = host.GetNumberOfChanges();
  plug.OnTimerTick();
  EXPECT_EQ(V(kPluginScale), 1.5);
  EXPECT_EQ(host.GetNumberOfChanges(), changes); // the host is not told
  editor.drawScale = 3.0;
  plug.OnTimerTick();
  EXPECT_EQ(V(kPluginScale), 2); // clamped to the parameter's range
  plug.SetParamDirect(kPluginScale, 1.25);
  plug.OnTimerTick(); // unchanged draw scale: nothing is stored
  EXPECT_EQ(V(kPluginScale), 1.25);
}

// The preset browser hears of the recalled slot on the tick after it changed, once.
TEST_F(Idle, TheRecalledSlotIsPublishedOnceWhenItChanges)
{
  const auto published = [this] {
    std::vector<int32_t> slots;
    for (const auto& msg : editor.controlMsgs)
    {
      if (msg.ctrlTag != kCtrlTagPresetBrowser)
        continue;
      EXPECT_EQ(msg.dataSize, 4);
      int32_t slot = 0;
      std::memcpy(&slot, msg.data.data(), sizeof slot);
      slots.push_back(slot);
    }
    editor.Clear();
    return slots;
  };
  plug.OnTimerTick();
  EXPECT_TRUE(published().empty()); // none recalled, none told
  ASSERT_TRUE(plug.RestorePreset(4));
  plug.OnTimerTick();
  EXPECT_EQ(published(), std::vector<int32_t>{4});
  plug.OnTimerTick();
  EXPECT_TRUE(published().empty());
  const std::vector<uint8_t> state = State();
  plug.UnserializeState(state.data(), state.size(), 0);
  plug.OnTimerTick();
  EXPECT_EQ(published(), std::vector<int32_t>{kNoPresetIdx});
}
