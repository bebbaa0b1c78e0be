// SPDX-License-Identifier: GPL-3.0-or-later
// The drawn text entry (selection, UTF-8 cursor, commit and abandon, double clicks) and popup menu
// (anchoring, mouse and keyboard choice, dismissal), as an editable text, captions and a
// menu-owning control use them.

#include "framework/graphics/IPopupMenu.h"
#include "framework/graphics/controls/ICaptionControl.h"
#include "framework/graphics/controls/IEditableTextControl.h"
#include "framework/graphics/controls/IPopupMenuControl.h"
#include "framework/graphics/controls/ITextEntryControl.h"
#include "tests/framework/graphics/GraphicsFixture.h"

class TextEntry : public GraphicsFixture
{
protected:
  TextEntry()
  {
    field = Attach(new IEditableTextControl(IRECT(20, 20, 120, 40), "Write a name"));
    field->SetActionFunction([this](IControl*) { ++actions; });
  }
  ITextEntryControl& Entry() { return g->GetTextEntryControl(); }
  IEditableTextControl* field;
  int actions = 0;
};

TEST_F(TextEntry, StartsWithEverythingSelectedSoTypingReplacesIt)
{
  Click(50, 30);
  ASSERT_TRUE(g->IsTextEntryOpen());
  EXPECT_EQ(Entry().GetRECT(), field->GetRECT()); // drawn over its control
  EXPECT_EQ(Entry().GetSelectionAnchor(), 0u);
  EXPECT_EQ(Entry().GetCursor(), Entry().GetString().size());
  for (const char* c : {"N", "ä", "m", "€"})
    Key(kVK_NONE, c);
  EXPECT_EQ(Entry().GetString(), "Näm€");
  Key(kVK_LEFT);
  Key(kVK_LEFT);
  EXPECT_EQ(Entry().GetCursor(), 3u); // over "m", then over the two bytes of "ä"
  Key(kVK_BACK);
  EXPECT_EQ(Entry().GetString(), "Nm€");
  Key(kVK_END);
  Key(kVK_LEFT, "", true); // shift extends the selection over the 3-byte "€"
  Key(kVK_NONE, "e");
  EXPECT_EQ(Entry().GetString(), "Nme");
  Key(kVK_HOME);
  Key(kVK_DELETE);
  EXPECT_EQ(Entry().GetString(), "me");
  Key(kVK_RETURN);
  EXPECT_FALSE(g->IsTextEntryOpen());
  EXPECT_EQ(field->GetStr(), "me");
  EXPECT_EQ(actions, 1);
}

TEST_F(TextEntry, EscapeAbandonsAndAClickOutsideCommits)
{
  Click(50, 30);
  Key(kVK_NONE, "x");
  EXPECT_TRUE(Key(kVK_ESCAPE));
  EXPECT_FALSE(g->IsTextEntryOpen());
  EXPECT_EQ(field->GetStr(), "Write a name");
  EXPECT_EQ(actions, 0);

  std::vector<std::string> log;
  Click(50, 30);
  Key(kVK_NONE, "y");
  Click(180, 80); // outside: commits, and the press goes nowhere else
  EXPECT_FALSE(g->IsTextEntryOpen());
  EXPECT_EQ(field->GetStr(), "y");
  EXPECT_EQ(actions, 1);
}

TEST_F(TextEntry, ADoubleClickOpensTheEntryOrTheMenuJustAsOneClickDoes)
{
  AttachBound(new ICaptionControl(IRECT(20, 50, 80, 70), kTestGain));
  AttachBound(new ICaptionControl(IRECT(100, 50, 160, 70), kTestMode, kDefaultText, COLOR_TRANSPARENT, false));
  struct Case
  {
    const char* what;
    float x;
    float y;
    bool menu;
  };
  const Case cases[] = {
    {"editable text", 50, 30, false},
    {"number caption", 50, 60, false},
    {"enumeration caption", 130, 60, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Click(c.x, c.y);    // the first press opens the entry or the menu
    DblClick(c.x, c.y); // the second press of the same double click leaves it as it opened
    if (c.menu)
    {
      EXPECT_TRUE(g->IsPopupMenuOpen());
      Key(kVK_ESCAPE);
      continue;
    }
    ASSERT_TRUE(g->IsTextEntryOpen());
    EXPECT_EQ(Entry().GetSelectionAnchor(), 0u);
    EXPECT_EQ(Entry().GetCursor(), Entry().GetString().size());
    Key(kVK_ESCAPE);
  }

  // Typed after a double click, a value replaces the displayed one.
  Click(50, 60);
  DblClick(50, 60);
  for (const char* k : {"-", "2", "0"})
    Key(kVK_NONE, k);
  Key(kVK_RETURN);
  EXPECT_DOUBLE_EQ(Value(kTestGain), -20.0);

  // In an entry opened earlier, a double click places the cursor as a press does.
  Click(50, 30);
  Click(21, 30);
  DblClick(21, 30);
  ASSERT_TRUE(g->IsTextEntryOpen());
  EXPECT_FALSE(Entry().HasSelection());
  EXPECT_EQ(Entry().GetCursor(), 0u);
}

TEST_F(TextEntry, AFieldThatRemovesItselfOnCommitIsDestroyedSafely)
{
  g->RemoveAllControls();
  auto* self = Attach(new IEditableTextControl(IRECT(20, 20, 120, 40), "name"), 66);
  self->SetActionFunction([this](IControl*) { g->RemoveControlWithTag(66); });
  Click(50, 30);
  Key(kVK_RETURN);
  EXPECT_EQ(g->GetControlWithTag(66), nullptr);
  // Removing the owner while its entry is open closes the entry without a result.
  auto* other = Attach(new IEditableTextControl(IRECT(20, 20, 120, 40), "name"), 67);
  Click(50, 30);
  g->RemoveControl(other);
  EXPECT_FALSE(g->IsTextEntryOpen());
  EXPECT_FALSE(Key(kVK_RETURN));
}

namespace
{
// Opens a menu on a press and records what comes back.
class MenuOwner : public IControl
{
public:
  MenuOwner(const IRECT& r, IPopupMenu& menu, IRECT anchor) : IControl(r), mMenu(menu), mAnchor(anchor) {}
  void Draw(IGraphics&) override {}
  void OnMouseDown(float, float, const IMouseMod&) override { GetUI()->CreatePopupMenu(*this, mMenu, mAnchor); }
  void OnPopupMenuSelection(IPopupMenu* menu, int) override { results.push_back(menu ? menu->GetChosenItemIdx() : -100); }
  std::vector<int> results;

private:
  IPopupMenu& mMenu;
  IRECT mAnchor;
};
} // namespace

class Menu : public GraphicsFixture
{
protected:
  Menu() : menu(" ", {"-- INFO --", "Product page", "Manual", "Read about Ukraine"})
  {
    menu.GetItem(1)->SetChecked(true);
    menu.SetFunction([this](IPopupMenu* m) { chosenTexts.emplace_back(m->GetChosenItem()->GetText()); });
  }
  IPopupMenu menu;
  std::vector<std::string> chosenTexts;
};

TEST_F(Menu, MouseChoosesAnItemAndAPressOutsideDismisses)
{
  auto* owner = Attach(new MenuOwner(IRECT(0, 0, 30, 20), menu, IRECT(10, 10, 10, 10)));
  Click(5, 5);
  ASSERT_TRUE(g->IsPopupMenuOpen());
  IPopupMenuControl& popup = g->GetPopupMenuControl();
  EXPECT_EQ(popup.GetItemRect(0).T, 10.f); // below the anchor point
  EXPECT_EQ(popup.GetItemRect(0).L, 10.f);
  EXPECT_EQ(popup.GetHighlightedIdx(), 1); // the checked item
  const IRECT manual = popup.GetItemRect(2);
  Click(manual.MW(), manual.MH());
  EXPECT_FALSE(g->IsPopupMenuOpen());
  EXPECT_EQ(owner->results, std::vector<int>{2});
  EXPECT_EQ(chosenTexts, std::vector<std::string>{"Manual"});

  Click(5, 5);
  Click(190, 5); // outside the menu
  EXPECT_FALSE(g->IsPopupMenuOpen());
  EXPECT_EQ(owner->results.back(), -100);
  EXPECT_EQ(menu.GetChosenItemIdx(), -1);
  EXPECT_EQ(chosenTexts.size(), 1u);
}

TEST_F(Menu, KeyboardMovesSkipsDisabledItemsAndEscapeDismisses)
{
  menu.AddSeparator();
  menu.AddItem("Disabled", -1, IPopupMenu::Item::kDisabled);
  menu.AddItem("Last");
  g->Resize(200, 300, 1.f);
  auto* owner = Attach(new MenuOwner(IRECT(0, 0, 30, 20), menu, IRECT(0, 280, 60, 290)));
  Click(5, 5);
  IPopupMenuControl& popup = g->GetPopupMenuControl();
  EXPECT_EQ(popup.GetItemRect(menu.NItems() - 1).B, 280.f); // no room below the anchor: above it
  Key(kVK_DOWN);
  Key(kVK_DOWN);
  Key(kVK_DOWN);
  EXPECT_EQ(popup.GetHighlightedIdx(), 6); // past the separator and the greyed item
  Key(kVK_DOWN);
  EXPECT_EQ(popup.GetHighlightedIdx(), 0); // wraps
  Key(kVK_UP);
  Key(kVK_RETURN);
  EXPECT_EQ(owner->results, std::vector<int>{6});
  Click(5, 5);
  EXPECT_TRUE(Key(kVK_ESCAPE));
  EXPECT_FALSE(g->IsPopupMenuOpen());
  EXPECT_EQ(owner->results.back(), -100);
}

TEST_F(Menu, AMenuTallerThanTheEditorTakesColumnsInsideIt)
{
  g->Resize(899, 500, 1.f);
  IPopupMenu slots;
  for (int i = 0; i < 40; ++i)
    slots.AddItem(("user preset " + std::to_string(i + 1)).c_str(), -1, i == 30 ? IPopupMenu::Item::kChecked : 0);
  auto* owner = Attach(new MenuOwner(IRECT(0, 0, 30, 20), slots, IRECT(308, 1, 594, 24)));
  Click(5, 5);
  IPopupMenuControl& popup = g->GetPopupMenuControl();
  EXPECT_TRUE(g->GetBounds().Contains(popup.GetRECT()));
  for (int i = 0; i < 40; ++i)
  {
    EXPECT_TRUE(popup.GetRECT().Contains(popup.GetItemRect(i))) << i;
    if (i > 0)
    {
      EXPECT_FALSE(popup.GetItemRect(i).Intersects(popup.GetItemRect(i - 1))) << i;
    }
  }
  EXPECT_GT(popup.GetItemRect(39).L, popup.GetItemRect(0).L); // a second column
  EXPECT_EQ(popup.GetHighlightedIdx(), 30);
  const IRECT item = popup.GetItemRect(37);
  Click(item.MW(), item.MH());
  EXPECT_EQ(owner->results, std::vector<int>{37});
}
