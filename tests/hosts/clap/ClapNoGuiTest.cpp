// SPDX-License-Identifier: GPL-3.0-or-later
// A build without the editor (Windows for now): the plug-in offers no gui or timer-support
// extension, and its other extensions as usual.

#include <clap/ext/gui.h>
#include <clap/ext/timer-support.h>
#include <gtest/gtest.h>

#include "tests/hosts/clap/ClapHost.h"

TEST(ClapNoGui, TheGuiExtensionIsNotOffered)
{
  ClapModule module(std::string(TIDELARK_CLAP_PATH) + "/Tidelark.clap");
  ASSERT_NE(module.Entry(), nullptr) << module.Error();
  ClapInstance instance(*module.Entry());
  const clap_plugin_t* plugin = instance.Plugin();
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(instance.Gui(), nullptr);
  EXPECT_EQ(plugin->get_extension(plugin, CLAP_EXT_GUI), nullptr);
  EXPECT_EQ(plugin->get_extension(plugin, CLAP_EXT_TIMER_SUPPORT), nullptr);
  EXPECT_NE(instance.Params(), nullptr);
  EXPECT_NE(instance.State(), nullptr);
  EXPECT_NE(instance.Ports(), nullptr);
}
