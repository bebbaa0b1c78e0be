// SPDX-License-Identifier: GPL-3.0-or-later
// The preset browser and its name field, driven off-screen by clicks, keys and menu choices on a
// real editor, with the user preset files in a temporary folder and the animation clock in the
// test's hand: stepping, the slot menu, overwrite with a typed name, reset, cancelling an armed
// mode, and a second editor after the first was closed.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/controls/IPopupMenuControl.h"
#include "framework/graphics/controls/ITextEntryControl.h"
#include "framework/graphics/controls/IVButtonControl.h"
#include "plugin/Tidelark.h"
#include "tests/framework/graphics/GraphicsTestSupport.h"
#include "tests/presets/UserPresetFolder.h"
#include "tests/ui/EditorInstance.h"
#include "ui/PresetControllerMenu.h"
#include "ui/SavePresetField.h"

namespace {

// Where the browser's controls take clicks (points).
constexpr float kBarY = 12.f;
constexpr float kPrevX = 262.f;
constexpr float kNextX = 287.f;
constexpr float kNameX = 450.f;
constexpr float kSaveX = 611.f;
constexpr float kDeleteX = 633.f;
// Longer than the 100 ms splash.
constexpr double kAfterSplashMs = 120.0;
constexpr int kLastSlot = 39;

class PresetBrowserTest : public UserPresetFolderTest
{
protected:
  void SetUp() override
  {
    UserPresetFolderTest::SetUp();
    mInstance = std::make_unique<EditorInstance>();
    mPlug = &mInstance->Plug();
    Open();
  }
  void TearDown() override
  {
    mInstance.reset();
    UserPresetFolderTest::TearDown();
  }

  void Open()
  {
    mG = mInstance->Open();
    ASSERT_NE(mG, nullptr);
    mBrowser = nullptr;
    mG->ForAllControls([this](IControl& c) {
      if (auto* browser = dynamic_cast<PresetControllerMenu*>(&c))
        mBrowser = browser;
    });
    ASSERT_NE(mBrowser, nullptr);
  }

  void Press(float x, float y)
  {
    IMouseMod left;
    left.L = true;
    mG->OnMouseDown(x, y, left);
    mG->OnMouseUp(x, y, left);
    mG->Frame();
  }
  // Both presses of a double click, as the window reports them.
  void DoubleClick(float x, float y)
  {
    IMouseMod left;
    left.L = true;
    mG->OnMouseDown(x, y, left);
    mG->OnMouseUp(x, y, left);
    mG->OnMouseDblClick(x, y, left);
    mG->OnMouseUp(x, y, left);
    mG->Frame();
  }
  void Wait(double ms) { mInstance->Wait(ms); }
  // A text button of the browser: the click, then the end of its splash.
  void Click(float x) { Press(x, kBarY); Wait(kAfterSplashMs); }
  void Key(int vk, const char* text = "") { mG->OnKeyDown(kNameX, kBarY, IKeyPress(vk, text)); }
  void Type(const std::string& utf8)
  {
    for (size_t i = 0; i < utf8.size();)
    {
      size_t n = 1;
      while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80)
        ++n;
      Key(kVK_NONE, utf8.substr(i, n).c_str());
      i += n;
    }
  }
  // Opens the slot menu from the name button and clicks item i.
  void ChooseSlot(int i)
  {
    Click(kNameX);
    ASSERT_TRUE(mG->IsPopupMenuOpen());
    const IRECT r = mG->GetPopupMenuControl().GetItemRect(i);
    ASSERT_FALSE(r.Empty()) << "item " << i;
    Press(r.MW(), r.MH());
    ASSERT_FALSE(mG->IsPopupMenuOpen());
  }
  // Save icon, slot i from the menu, a click into the field, the name typed and committed.
  void SaveAs(int slot, const std::string& name)
  {
    Press(kSaveX, kBarY);
    ChooseSlot(slot);
    Press(kNameX, kBarY);
    ASSERT_TRUE(mG->IsTextEntryOpen());
    Key(kVK_BACK); // the selected prompt goes, so an empty name stays empty
    Type(name);
    Key(kVK_RETURN);
  }

  std::string Shown() const { return mBrowser->GetNameButton()->GetLabelStr(); }
  SavePresetField* Field() const { return dynamic_cast<SavePresetField*>(mG->GetControlWithTag(kSavePresetFieldTag)); }
  nlohmann::json SlotDocument(int slot) const { return nlohmann::json::parse(ReadBytes(SlotFile(slot))); }

  std::unique_ptr<EditorInstance> mInstance;
  Tidelark* mPlug = nullptr;
  IGraphics* mG = nullptr;
  PresetControllerMenu* mBrowser = nullptr;
};

TEST_F(PresetBrowserTest, OpensInLoadModeWithItsSixChildrenInPlace)
{
  EXPECT_EQ(Shown(), kChoosePresetText);
  EXPECT_EQ(mBrowser->GetMode(), kBrowseLoad);
  ASSERT_EQ(mBrowser->NChildren(), 6);
  // The name button is drawn last, over its neighbours; no clickable area overlaps another.
  const IRECT expected[] = {{250, 1, 275, 24}, {275, 1, 300, 24}, {594, 0, 650, 25},
                            {605, 5, 618, 20}, {627, 5, 640, 20}, {308, 1, 594, 24}};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(mBrowser->GetChild(i)->GetRECT(), expected[i]) << "child " << i;
  EXPECT_EQ(mBrowser->GetNameButton(), mBrowser->GetChild(5));
  const std::pair<float, int> clicks[] = {{kPrevX, 0}, {kNextX, 1}, {kNameX, 5}, {593.9f, 5},
                                          {594.f, 2}, {kSaveX, 3}, {kDeleteX, 4}};
  for (auto [x, child] : clicks)
    EXPECT_EQ(mG->GetMouseControl(x, kBarY), mBrowser->GetChild(child)) << "x " << x;
}

TEST_F(PresetBrowserTest, ArrowsActWhenTheSplashEndsAndWrapAroundAtBothEnds)
{
  Press(kPrevX, kBarY);
  Wait(50.0);
  EXPECT_EQ(mPlug->GetCurrentPresetIdx(), 0) << "the arrow acts at the end of its splash";
  Wait(kAfterSplashMs);
  EXPECT_EQ(mPlug->GetCurrentPresetIdx(), kLastSlot);

  Click(kNextX);
  EXPECT_EQ(mPlug->GetCurrentPresetIdx(), 0);
  EXPECT_EQ(Shown(), mPlug->GetPresetName(0));
  Click(kNextX);
  EXPECT_EQ(mPlug->GetCurrentPresetIdx(), 1);
}

TEST_F(PresetBrowserTest, SteppingOntoUnmadeSlotsNamesThemInTurn)
{
  Click(kPrevX); // 39
  EXPECT_EQ(Shown(), "user preset 1");
  Click(kPrevX); // 38
  EXPECT_EQ(Shown(), "user preset 2");
  Click(kNextX); // 39 again keeps its name
  EXPECT_EQ(Shown(), "user preset 1");
  Click(kNameX);
  EXPECT_STREQ(mBrowser->GetMenu().GetItemText(38), "user preset 2");
  Key(kVK_ESCAPE);
}

TEST_F(PresetBrowserTest, TheMenuChecksTheCurrentSlotAndShowsUserFilesByTheirFullNames)
{
  const std::string fifty(50, 'n');
  WriteSlotFile(3, R"({"Params":{},"PresetName":5})");
  WriteSlotFile(5, "{\"Params\":{},\"PresetName\":\"" + fifty + "\"}");
  WriteSlotFile(6, "nada");
  Click(kNextX); // slot 1
  Click(kNameX);
  ASSERT_TRUE(mG->IsPopupMenuOpen());
  const IPopupMenu& menu = mBrowser->GetMenu();
  ASSERT_EQ(menu.NItems(), mPlug->NPresets());
  for (int i = 0; i < menu.NItems(); ++i)
    EXPECT_EQ(menu.GetItem(i)->GetChecked(), i == 1) << "item " << i;
  EXPECT_STREQ(menu.GetItemText(3), "- User: User Preset");
  EXPECT_EQ(menu.GetItemText(5), "- User: " + fifty);
  EXPECT_STREQ(menu.GetItemText(6), mPlug->GetPresetName(6));

  Key(kVK_ESCAPE); // dismissed: nothing happens
  EXPECT_EQ(mPlug->GetCurrentPresetIdx(), 1);
  ChooseSlot(5);
  EXPECT_EQ(mPlug->GetCurrentPresetIdx(), 5);
  EXPECT_EQ(Shown(), std::string(38, 'n'));
}

TEST_F(PresetBrowserTest, OverwriteStoresTheValuesOfTheMomentTheSlotWasChosenUnderTheTypedName)
{
  mPlug->SetParamDirect(kLThreshold, 12.0);
  Press(kSaveX, kBarY); // icons act on the press
  EXPECT_EQ(Shown(), kOverwritePrompt);
  EXPECT_EQ(mBrowser->GetMode(), kBrowseOverwrite);

  ChooseSlot(7);
  SavePresetField* field = Field();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetRECT(), IRECT(308, 1, 594, 24));
  EXPECT_EQ(field->GetGroup(), kSavePresetFieldGroup);
  EXPECT_EQ(field->GetStr(), kSavePresetPrompt);
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(mBrowser->GetMode(), kBrowseLoad);

  mPlug->SetParamDirect(kLThreshold, 20.0); // after the choice: not stored
  DoubleClick(kNameX, kBarY); // opens the entry as a click does, the prompt selected
  ASSERT_TRUE(mG->IsTextEntryOpen());
  EXPECT_EQ(mG->GetTextEntryControl().GetString(), kSavePresetPrompt);
  const std::string name = "Brücke ✓ 7";
  Type(name); // the prompt starts selected: typing replaces it
  Key(kVK_RETURN);

  EXPECT_EQ(Field(), nullptr);
  EXPECT_EQ(Shown(), name);
  EXPECT_EQ(mPlug->GetCurrentPresetIdx(), 0) << "a save loads nothing";
  const nlohmann::json doc = SlotDocument(7);
  EXPECT_EQ(doc["PresetName"], name);
  EXPECT_EQ(doc["Params"][std::to_string(kLThreshold)], 12.0);
  EXPECT_EQ(doc["Params"].size(), 43u);
}

TEST_F(PresetBrowserTest, TheKeyboardStepsChoosesAndSavesPresetsAsTheMouseDoes)
{
  // Tab until the stop under the point has the focus.
  auto focusAt = [this](float x) {
    for (int presses = 0; presses < 2 * mG->NControls(); ++presses)
    {
      if (const IControl* c = mG->GetFocusedControl(); c && c->GetTargetRECT().Contains(x, kBarY))
        return true;
      Key(kVK_TAB);
    }
    return false;
  };
  ASSERT_TRUE(focusAt(kNextX));
  Key(kVK_SPACE, " ");
  Wait(kAfterSplashMs);
  EXPECT_EQ(mPlug->GetCurrentPresetIdx(), 1);

  // The name button opens the menu at the current slot; Down and Return load the next one.
  ASSERT_TRUE(focusAt(kNameX));
  Key(kVK_RETURN);
  Wait(kAfterSplashMs);
  ASSERT_TRUE(mG->IsPopupMenuOpen());
  Key(kVK_DOWN);
  Key(kVK_RETURN);
  EXPECT_EQ(mPlug->GetCurrentPresetIdx(), 2);
  EXPECT_EQ(Shown(), mPlug->GetPresetName(2));

  // The save icon arms the menu; the name field the choice opens is the last stop.
  ASSERT_TRUE(focusAt(kSaveX));
  Key(kVK_SPACE, " ");
  EXPECT_EQ(mBrowser->GetMode(), kBrowseOverwrite);
  ASSERT_TRUE(focusAt(kNameX));
  Key(kVK_RETURN);
  Wait(kAfterSplashMs);
  Key(kVK_DOWN);
  Key(kVK_RETURN);
  ASSERT_NE(Field(), nullptr);
  Key(kVK_TAB);
  Key(kVK_TAB);
  ASSERT_EQ(mG->GetFocusedControl(), Field());
  Key(kVK_RETURN);
  ASSERT_TRUE(mG->IsTextEntryOpen());
  Type("Keys");
  Key(kVK_RETURN);
  EXPECT_EQ(Field(), nullptr);
  EXPECT_EQ(SlotDocument(3)["PresetName"], "Keys");
  EXPECT_EQ(Shown(), "Keys");
}

TEST_F(PresetBrowserTest, ALongNameShowsInFullAfterTheSaveAndCutAfterALoad)
{
  const std::string fifty = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWX";
  SaveAs(9, fifty);
  EXPECT_EQ(Shown(), fifty);
  Click(kNextX);
  Click(kPrevX);
  Click(kPrevX);
  EXPECT_EQ(mPlug->GetCurrentPresetIdx(), 39);
  ChooseSlot(9);
  EXPECT_EQ(Shown(), fifty.substr(0, 38));

  SaveAs(9, ""); // an empty name replaces the whole file
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(SlotDocument(9)["PresetName"], "");
  Click(kNameX);
  EXPECT_STREQ(mBrowser->GetMenu().GetItemText(9), "- User: ");
  Key(kVK_ESCAPE);
}

TEST_F(PresetBrowserTest, ANameWiderThanTheButtonIsDrawnWholeAndLeavesNothingBehind)
{
  // The top bar's pixels, in points (the editor is at scale 1).
  auto bar = [&] {
    std::vector<IColor> pixels;
    for (int y = 0; y < 26; ++y)
      for (int x = 0; x < mG->Width(); ++x)
        pixels.push_back(PixelAt(*mG, x, y));
    return pixels;
  };
  auto inkBetween = [&](const std::vector<IColor>& with, const std::vector<IColor>& without, float l, float r) {
    for (int y = 0; y < 26; ++y)
      for (int x = static_cast<int>(std::ceil(l)); x < static_cast<int>(r); ++x)
      {
        const IColor& a = with[static_cast<size_t>(y * mG->Width() + x)];
        const IColor& b = without[static_cast<size_t>(y * mG->Width() + x)];
        if (std::abs(a.R - b.R) + std::abs(a.G - b.G) + std::abs(a.B - b.B) > 60)
          return true;
      }
    return false;
  };
  const IRECT button(308, 1, 594, 24);
  const std::string fifty = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
  const std::string factory13 = mPlug->GetPresetName(13);
  ASSERT_EQ(factory13, "VESKORAN Working hard - hardly working");

  // The name right after a save, and a factory name on a load.
  const std::function<void()> show[] = {[&] { SaveAs(9, fifty); }, [&] { ChooseSlot(13); }};
  const std::string names[] = {fifty, factory13};
  for (int i = 0; i < 2; ++i)
  {
    SCOPED_TRACE(names[i]);
    IVButtonControl* nameButton = mBrowser->GetNameButton();
    nameButton->SetLabelStr("");
    mG->SetAllControlsDirty();
    mG->Frame();
    const std::vector<IColor> empty = bar();
    show[i]();
    ASSERT_EQ(Shown(), names[i]);
    mG->Frame();
    const std::vector<IColor> shown = bar();
    EXPECT_EQ(nameButton->GetTargetRECT(), button) << "the clickable area stays";

    // Every glyph's columns carry ink, the first and last ones outside the button too.
    const IText& text = nameButton->GetStyle().labelText;
    IRECT whole = button;
    mG->MeasureText(text, names[i], whole);
    ASSERT_GT(whole.W(), button.W());
    for (size_t c = 0; c < names[i].size(); ++c)
    {
      if (names[i][c] == ' ')
        continue;
      IRECT r = button;
      const float l = whole.L + mG->MeasureText(text, std::string_view(names[i]).substr(0, c), r);
      const float w = mG->MeasureText(text, std::string_view(names[i]).substr(c, 1), r);
      EXPECT_TRUE(inkBetween(shown, empty, l + 0.25f * w, l + 0.75f * w)) << "no ink for '" << names[i][c] << "' at " << l;
    }

    // A short name after it: the frame's partial redraw equals a full repaint.
    Click(kNextX);
    ASSERT_LT(Shown().size(), 30u);
    mG->Frame();
    const std::vector<IColor> partial = bar();
    mG->SetAllControlsDirty();
    mG->Frame();
    EXPECT_TRUE(partial == bar()) << "stale pixels after the name became " << Shown();
  }
}

TEST_F(PresetBrowserTest, EscapeAbandonsTheEntryFirstAndThenTheField)
{
  Press(kSaveX, kBarY);
  ChooseSlot(4);
  Press(kNameX, kBarY);
  Type("half");
  Key(kVK_ESCAPE);
  EXPECT_FALSE(mG->IsTextEntryOpen());
  ASSERT_NE(Field(), nullptr);
  EXPECT_EQ(Field()->GetStr(), kSavePresetPrompt);
  Key(kVK_ESCAPE); // the pointer is over the field
  EXPECT_EQ(Field(), nullptr);
  EXPECT_EQ(Shown(), "");
  EXPECT_FALSE(fs::exists(SlotFile(4)));
}

TEST_F(PresetBrowserTest, AClickOutsideTheEntryCommitsAndAnArrowRemovesTheFieldUnsaved)
{
  Press(kSaveX, kBarY);
  ChooseSlot(4);
  Press(kNameX, kBarY);
  Type("outside");
  Press(450.f, 300.f);
  EXPECT_EQ(Shown(), "outside");
  EXPECT_TRUE(fs::exists(SlotFile(4)));

  Press(kSaveX, kBarY);
  ChooseSlot(8);
  ASSERT_NE(Field(), nullptr);
  Click(kNextX);
  EXPECT_EQ(Field(), nullptr);
  EXPECT_FALSE(fs::exists(SlotFile(8)));
  EXPECT_EQ(mPlug->GetCurrentPresetIdx(), 1);
}

TEST_F(PresetBrowserTest, ResetDeletesTheSlotsFileAndLoadsItsFactoryContent)
{
  SaveAs(2, "mine");
  ASSERT_TRUE(fs::exists(SlotFile(2)));
  Press(kDeleteX, kBarY);
  EXPECT_EQ(Shown(), kResetPrompt);
  EXPECT_EQ(mBrowser->GetMode(), kBrowseReset);
  ChooseSlot(2);
  EXPECT_FALSE(fs::exists(SlotFile(2)));
  EXPECT_EQ(mPlug->GetCurrentPresetIdx(), 2);
  EXPECT_EQ(Shown(), mPlug->GetPresetName(2));
  EXPECT_EQ(mBrowser->GetMode(), kBrowseLoad);

  Press(kDeleteX, kBarY); // a slot without a file simply loads
  ChooseSlot(3);
  EXPECT_EQ(mPlug->GetCurrentPresetIdx(), 3);
  EXPECT_EQ(Shown(), mPlug->GetPresetName(3));
}

TEST_F(PresetBrowserTest, AnArmedModeSurvivesDismissalAndArrowsAndASecondIconCancelsIt)
{
  Press(kSaveX, kBarY);
  Click(kNameX);
  Key(kVK_ESCAPE); // menu dismissed: prompt and mode stay
  EXPECT_EQ(Shown(), kOverwritePrompt);
  EXPECT_EQ(mBrowser->GetMode(), kBrowseOverwrite);

  Click(kNextX); // an arrow loads the neighbour and keeps the mode
  EXPECT_EQ(mPlug->GetCurrentPresetIdx(), 1);
  EXPECT_EQ(Shown(), mPlug->GetPresetName(1));
  EXPECT_EQ(mBrowser->GetMode(), kBrowseOverwrite);

  Press(kDeleteX, kBarY); // the other icon cancels instead of switching
  EXPECT_EQ(mBrowser->GetMode(), kBrowseLoad);
  EXPECT_EQ(Shown(), mPlug->GetPresetName(1));

  Press(kDeleteX, kBarY);
  Press(kDeleteX, kBarY);
  EXPECT_EQ(mBrowser->GetMode(), kBrowseLoad);
  ChooseSlot(6); // back in load mode: the choice loads
  EXPECT_EQ(mPlug->GetCurrentPresetIdx(), 6);
  EXPECT_EQ(Field(), nullptr);
}

TEST_F(PresetBrowserTest, AFailedSaveIsShownNotTheName)
{
  fs::create_directories(mRoot);
  WriteBytes(mRoot / "Quillmere", "a file where the folder should be");
  testing::internal::CaptureStderr();
  SaveAs(7, "lost");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Shown(), kPresetNotSavedText);
  EXPECT_NE(err.find("slot 7 was not saved"), std::string::npos) << err;
  EXPECT_EQ(Field(), nullptr);
}

// A recall made elsewhere on the editor's object (a host's program change, a restored state that
// names its slot) is named on the next tick, and by an editor that opens afterwards; an armed
// choice keeps its prompt until it is cancelled, which reloads that slot. A restore that names no
// slot brings back "Choose Preset...".
TEST_F(PresetBrowserTest, ARecallElsewhereIsNamedOnTheNextTickUnlessAChoiceIsArmed)
{
  ASSERT_TRUE(mPlug->RestorePreset(5));
  EXPECT_EQ(Shown(), kChoosePresetText);
  mPlug->OnTimerTick();
  EXPECT_EQ(Shown(), mPlug->GetPresetName(5));
  Click(kNextX); // the arrows step from the recalled slot
  EXPECT_EQ(Shown(), mPlug->GetPresetName(6));

  Press(kSaveX, kBarY);
  ASSERT_TRUE(mPlug->RestorePreset(9));
  mPlug->OnTimerTick();
  EXPECT_EQ(Shown(), kOverwritePrompt);
  Press(kSaveX, kBarY); // cancels: the current slot, now 9, is loaded and named
  EXPECT_EQ(Shown(), mPlug->GetPresetName(9));

  std::vector<uint8_t> state;
  mPlug->SerializeState(state);
  mPlug->UnserializeState(state.data(), state.size(), 0, 2);
  mInstance->Close();
  Open();
  EXPECT_EQ(Shown(), mPlug->GetPresetName(2));
  mPlug->UnserializeState(state.data(), state.size(), 0);
  mPlug->OnTimerTick();
  EXPECT_EQ(Shown(), kChoosePresetText);
}

TEST_F(PresetBrowserTest, ASecondEditorAfterTheFirstWasClosedBrowsesAgain)
{
  SaveAs(11, "kept");
  mInstance->Close();
  Open();
  EXPECT_EQ(Shown(), kChoosePresetText);
  EXPECT_EQ(mBrowser->GetMode(), kBrowseLoad);
  ChooseSlot(11);
  EXPECT_EQ(Shown(), "kept");
  Click(kNextX);
  EXPECT_EQ(mPlug->GetCurrentPresetIdx(), 12);
}

} // namespace
