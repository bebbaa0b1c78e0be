// SPDX-License-Identifier: GPL-3.0-or-later
// The preset slot beside the saved state: a host that recalls one of the bundle's presets through
// lilv, or restores a saved state, has the editor's preset browser name that preset, as a recall
// in the browser does; the browser's own recall is saved with the state. The editor is the LV2
// user interface's own object (as the bundle's user-interface library makes it, with access to
// the instance lilv loaded), opened off-screen.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>

#include "framework/graphics/IGEditorDelegate.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/controls/IVButtonControl.h"
#include "framework/lv2/IPlugLV2.h"
#include "framework/lv2/LV2UIPlugFactory.h"
#include "plugin/Tidelark.h"
#include "presets/UserPresetStore.h"
#include "tests/hosts/lv2/LilvHost.h"
#include "tests/presets/UserPresetFolder.h"
#include "ui/PresetControllerMenu.h"

namespace
{
// The editor of an LV2 user interface on an instance: its own object, the editor open on it, and
// the host's idle calls that drive both.
class EditorSide
{
public:
  explicit EditorSide(LV2TestInstance& host)
    : mPlug(MakeLV2UIPlug(&static_cast<IPlugLV2*>(host.Handle())->GetPlug()))
  {
    IGEditorDelegate* editor = GetGraphicsEditor(mPlug->Plug());
    IGraphics* g = editor ? editor->OpenEditor() : nullptr;
    if (!g)
      return;
    g->ForAllControls([this](IControl& c) {
      if (auto* browser = dynamic_cast<PresetControllerMenu*>(&c))
        mBrowser = browser;
    });
  }
  ~EditorSide()
  {
    if (IGEditorDelegate* editor = GetGraphicsEditor(mPlug->Plug()))
      editor->CloseEditor();
  }

  // Two ticks of the user interface's timer: the first takes the instance's slot, the second's
  // idle step tells the browser.
  void Tick()
  {
    for (int i = 0; i < 2; ++i)
    {
      mPlug->Plug().OnTimerTick();
      mPlug->OnTimerTick();
    }
  }
  std::string Shown() const { return mBrowser ? mBrowser->GetNameButton()->GetLabelStr() : "(no browser)"; }
  Tidelark& Plug() { return static_cast<Tidelark&>(mPlug->Plug()); }
  PresetControllerMenu* Browser() const { return mBrowser; }

private:
  std::unique_ptr<LV2UIPlug> mPlug;
  PresetControllerMenu* mBrowser = nullptr;
};

// A saved state whose "Clip" tells that the restore happened.
std::vector<uint8_t> StateWithClip(double clip)
{
  Tidelark core;
  core.GetParam(kClip)->Set(clip);
  std::vector<uint8_t> state;
  core.SerializeState(state);
  return state;
}

class LV2PresetName : public UserPresetFolderTest
{
};
} // namespace

// Each of the bundle's presets, recalled by the host while the editor is open, shows its name
// there and is saved with the state; an editor opened afterwards shows it at once.
TEST_F(LV2PresetName, AHostsPresetRecallNamesThePresetInTheOpenAndTheNextEditor)
{
  const std::vector<std::string> uris = LilvTestWorld::Get().PresetUris();
  ASSERT_EQ(uris.size(), 21u);
  LV2TestInstance host;
  EditorSide editor(host);
  ASSERT_NE(editor.Browser(), nullptr);
  EXPECT_EQ(editor.Shown(), kChoosePresetText);
  EXPECT_EQ(host.SaveStateWithSlot().second, std::nullopt);
  const Tidelark names;
  for (const int slot : {7, 0, 20})
  {
    SCOPED_TRACE(uris[slot]);
    host.LoadPreset(uris[slot]);
    editor.Tick();
    EXPECT_EQ(editor.Shown(), names.GetPresetName(slot));
    EXPECT_EQ(editor.Plug().GetCurrentPresetIdx(), slot); // the browser's arrows step from it
    EXPECT_EQ(host.SaveStateWithSlot().second, slot);
    EditorSide next(host);
    EXPECT_EQ(next.Shown(), names.GetPresetName(slot));
  }
}

// A saved state names its slot only through the property beside the 368 bytes: without it, or
// with one that is no atom:Int of 4 bytes naming a slot of the list, the values are restored and
// the browser reads "Choose Preset...". A user preset file in the slot names it as the browser's
// own load does; an unmade slot without one names nothing.
TEST_F(LV2PresetName, ARestoredStateNamesItsSlotOrNothing)
{
  ASSERT_TRUE(SaveUserPreset(23, MakeUserPresetParams(Tidelark()), "Kick bus"));
  const uint32_t atomLong = LilvTestWorld::Get().Map(LV2_ATOM__Long);
  struct Case
  {
    const char* name;
    std::optional<LV2TestProperty> slot;
    std::string shown;
  };
  const Case cases[] = {
    {"slot 4", LV2TestInstance::IntProperty(4), Tidelark().GetPresetName(4)},
    {"no slot", std::nullopt, kChoosePresetText},
    {"slot 40, beyond the list", LV2TestInstance::IntProperty(40), kChoosePresetText},
    {"slot -1", LV2TestInstance::IntProperty(-1), kChoosePresetText},
    {"an atom:Long", LV2TestProperty{atomLong, std::vector<uint8_t>(8, 0)}, kChoosePresetText},
    {"two bytes", LV2TestProperty{LV2TestInstance::IntProperty(4).type, {4, 0}}, kChoosePresetText},
    {"a user preset's slot", LV2TestInstance::IntProperty(23), "Kick bus"},
    {"an unmade slot", LV2TestInstance::IntProperty(24), kChoosePresetText},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    LV2TestInstance host;
    host.LoadPreset(LilvTestWorld::Get().PresetUris()[9]); // a name to replace
    EditorSide editor(host);
    ASSERT_NE(editor.Shown(), kChoosePresetText);
    const std::vector<uint8_t> state = StateWithClip(12.0);
    ASSERT_EQ(host.TryRestoreState(state, c.slot), LV2_STATE_SUCCESS);
    EXPECT_EQ(host.SaveState(), state);
    editor.Tick();
    EXPECT_EQ(editor.Shown(), c.shown);
    EXPECT_EQ(EditorSide(host).Shown(), c.shown);
  }
}

// A load in the editor's browser reaches the instance, whose saved state then carries the slot: a
// session saved and restored into a new instance opens its editor on that name.
TEST_F(LV2PresetName, TheBrowsersRecallIsSavedWithTheStateAndNamedAfterARestore)
{
  LV2TestInstance host;
  std::vector<uint8_t> state;
  std::optional<int32_t> slot;
  {
    EditorSide editor(host);
    ASSERT_TRUE(LoadPresetSlot(editor.Plug(), 12, editor.Browser()));
    editor.Tick();
    std::tie(state, slot) = host.SaveStateWithSlot();
    EXPECT_EQ(slot, 12);
  }
  LV2TestInstance restored;
  ASSERT_EQ(restored.TryRestoreState(state, LV2TestInstance::IntProperty(*slot)), LV2_STATE_SUCCESS);
  EditorSide editor(restored);
  EXPECT_EQ(editor.Shown(), Tidelark().GetPresetName(12));
  EXPECT_EQ(restored.SaveStateWithSlot().second, 12);
}
