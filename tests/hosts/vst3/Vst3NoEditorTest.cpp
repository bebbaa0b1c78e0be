// SPDX-License-Identifier: GPL-3.0-or-later
// A build without the editor (Windows for now): the controller gives hosts no view, and the
// instance works on as usual.

#include <gtest/gtest.h>

#include "tests/hosts/vst3/Vst3TestHost.h"

TEST(Vst3NoEditor, CreateViewReturnsNull)
{
  Vst3Module module(Vst3BundleLibrary());
  ASSERT_TRUE(module.Valid()) << module.Error();
  Vst3TestInstance host(module);
  v3_edit_controller** ec = host.Controller();
  ASSERT_NE(ec, nullptr);
  EXPECT_EQ(v3_cpp_obj(ec)->create_view(ec, "editor"), nullptr);
  EXPECT_EQ(v3_cpp_obj(ec)->create_view(ec, nullptr), nullptr);
  EXPECT_EQ(host.GetState().size(), 368u);
}
