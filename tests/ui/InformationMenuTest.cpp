// SPDX-License-Identifier: GPL-3.0-or-later
// The information button's menu on a real editor, with the desktop's browser replaced: what each
// entry opens, the heading and a dismissal opening nothing, the menu at the press point while
// the splash plays on, a second editor after the first was closed; and where the pages are
// looked up.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/controls/IPopupMenuControl.h"
#include "ui/InformationMenu.h"
#include "ui/ProductPages.h"
#include "tests/ui/EditorInstance.h"

namespace fs = std::filesystem;

namespace {

class InformationMenuTest : public testing::Test
{
protected:
  void SetUp() override { Open(); }

  void Open()
  {
    mG = mInstance.Open();
    ASSERT_NE(mG, nullptr);
    mG->SetURLOpener([this](const char* url) {
      mOpened.push_back(url);
      return true;
    });
  }
  // Presses the information button at (x, y) and chooses the item with the given text.
  void Choose(float x, float y, const std::string& text)
  {
    IMouseMod left;
    left.L = true;
    mG->OnMouseDown(x, y, left);
    mG->OnMouseUp(x, y, left);
    ASSERT_TRUE(mG->IsPopupMenuOpen());
    IPopupMenuControl& popup = mG->GetPopupMenuControl();
    for (int i = 0; i < static_cast<int>(kInfoMenuItems.size()); ++i)
      if (text == kInfoMenuItems[static_cast<size_t>(i)])
        popup.Choose(i);
    ASSERT_FALSE(mG->IsPopupMenuOpen());
  }

  EditorInstance mInstance;
  std::vector<std::string> mOpened;
  IGraphics* mG = nullptr;
};

TEST_F(InformationMenuTest, EachEntryOpensItsPageAndTheHeadingNothing)
{
  Choose(12.f, 12.f, "-- INFO --");
  EXPECT_TRUE(mOpened.empty());
  Choose(12.f, 12.f, "Product page");
  Choose(12.f, 12.f, "Manual");
  Choose(12.f, 12.f, "Read about Ukraine");
  // The test program has no pages installed beside it: the online copies open.
  const std::vector<std::string> expected = {kProductPageURL, kManualURL, kUkraineURL};
  EXPECT_EQ(mOpened, expected);
}

TEST_F(InformationMenuTest, TheMenuOpensAtThePressPointAtOnceWhileTheSplashPlaysOn)
{
  IMouseMod left;
  left.L = true;
  mG->OnMouseDown(15.f, 9.f, left);
  mG->OnMouseUp(15.f, 9.f, left);
  ASSERT_TRUE(mG->IsPopupMenuOpen());
  IPopupMenuControl& popup = mG->GetPopupMenuControl();
  const IRECT first = popup.GetItemRect(0);
  EXPECT_NEAR(first.L, 15.f, 2.f);
  EXPECT_NEAR(first.T, 9.f, 4.f);
  IControl* button = popup.GetOwner();
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->GetAnimationRunning());
  popup.Choose(2);
  EXPECT_EQ(mOpened.size(), 1u);
  EXPECT_TRUE(button->GetAnimationRunning()) << "the page opens before the splash ends";

  mG->OnMouseDown(10.f, 15.f, left);
  mG->OnMouseUp(10.f, 15.f, left);
  mG->OnKeyDown(10.f, 15.f, IKeyPress(kVK_ESCAPE)); // dismissed: nothing opens
  EXPECT_EQ(mOpened.size(), 1u);
}

TEST_F(InformationMenuTest, ASecondEditorAfterTheFirstWasClosedStillOpensPages)
{
  Choose(12.f, 12.f, "Manual");
  mInstance.Close();
  Open();
  Choose(12.f, 12.f, "Read about Ukraine");
  ASSERT_EQ(mOpened.size(), 2u);
  EXPECT_EQ(mOpened[1], kUkraineURL);
}

TEST(ProductPagesTest, InstalledPagesOpenAsFilesAndMissingOnesOnline)
{
  std::string pattern = (fs::temp_directory_path() / "tidelark pages-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path folder = pattern;
  fs::create_directories(folder / kInstalledPagesFolder);
  std::ofstream(folder / kInstalledPagesFolder / kManualFile) << "<html></html>";
  fs::create_directories(folder / kInstalledPagesFolder / kProductPageFile); // a folder is not a page

  EXPECT_EQ(PageAddress(folder.string(), kManualFile, kManualURL),
            FileURL((folder / kInstalledPagesFolder / kManualFile).string()));
  EXPECT_EQ(PageAddress(folder.string(), kProductPageFile, kProductPageURL), kProductPageURL);
  EXPECT_EQ(PageAddress("", kManualFile, kManualURL), kManualURL);
  EXPECT_EQ(PageAddress("relative/folder", kManualFile, kManualURL), kManualURL);
  fs::remove_all(folder);

  EXPECT_EQ(FileURL("/opt/Tide Lark/docs/manual.html"), "file:///opt/Tide%20Lark/docs/manual.html");
  EXPECT_EQ(FileURL("/a/b#c?d%é"), "file:///a/b%23c%3Fd%25%C3%A9");
}

// Each install layout (the build's default folders): where the module sits and where its pages
// are, under a prefix of its own. The installed tool's and CLAP plug-in's pages are the install's
// documentation folder; the VST3 bundle's are its resources.
TEST(ProductPagesTest, EachInstallLayoutFindsItsPages)
{
  std::string pattern = (fs::temp_directory_path() / "tidelark prefix-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path prefix = pattern;
  const fs::path docs = prefix / "share/doc/tidelark";
  struct Layout
  {
    fs::path module;
    fs::path pages;
  };
  const std::vector<Layout> layouts = {
    {prefix / "lib/lv2/tidelark.lv2", prefix / "lib/lv2/tidelark.lv2/docs"},
    {prefix / "lib/vst3/Tidelark.vst3/Contents/x86_64-linux", prefix / "lib/vst3/Tidelark.vst3/Contents/Resources"},
    {prefix / "bin", docs},
    {prefix / "lib/clap", docs},
  };
  for (const Layout& layout : layouts)
  {
    SCOPED_TRACE(layout.module.string());
    fs::create_directories(layout.module);
    EXPECT_EQ(PageAddress(layout.module.string(), kManualFile, kManualURL), kManualURL);
    fs::create_directories(layout.pages);
    std::ofstream(layout.pages / kManualFile) << "<html></html>";
    EXPECT_EQ(PageAddress(layout.module.string(), kManualFile, kManualURL), FileURL((layout.pages / kManualFile).string()));
    fs::remove(layout.pages / kManualFile);
  }
  fs::remove_all(prefix);
}

TEST(ProductPagesTest, TheModuleFolderIsTheFolderOfTheRunningProgram)
{
  EXPECT_EQ(fs::path(ModuleFolder()), fs::canonical("/proc/self/exe").parent_path());
}

} // namespace
