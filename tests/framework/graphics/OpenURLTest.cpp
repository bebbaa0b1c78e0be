// SPDX-License-Identifier: GPL-3.0-or-later
// The address opener: which addresses it accepts, and that xdg-open gets the address as its one
// argument with no shell in between (a stand-in xdg-open on PATH records its arguments).

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "framework/graphics/OpenURL.h"

TEST(OpenURL, AddressesThatCouldBeReadAsOptionsOrCarryControlCharactersAreRefused)
{
  // Each row pairs an address with whether it is accepted: spaces and shell characters pass, while
  // an empty or null address, an option-like one and one holding a newline are refused.
  const std::pair<const char*, bool> rows[] = {
    {"https://example.org/manual", true},
    {"https://example.org/a b;$(touch x)", true}, // harmless without a shell
    {"", false},
    {nullptr, false},
    {"--help", false},
    {"https://example.org/\nsecond", false},
  };
  for (auto [url, ok] : rows)
    EXPECT_EQ(IsOpenableURL(url), ok) << (url ? url : "null");
}

TEST(OpenURL, TheOpenerGetsTheAddressAsOneArgument)
{
  namespace fs = std::filesystem;
  // The process id keeps this directory apart from that of another test run at the same time.
  const fs::path dir = fs::temp_directory_path() / ("gfx-open-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path record = dir / "args";
  const fs::path opener = dir / "xdg-open";
  {
    std::ofstream script(opener);
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" << record.string() << ".tmp'\nmv '"
           << record.string() << ".tmp' '" << record.string() << "'\n";
  }
  fs::permissions(opener, fs::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
  const bool started = SpawnURLOpener("https://example.org/a b;touch pwned");
  ::setenv("PATH", oldPath.c_str(), 1);
  ASSERT_TRUE(started);
  // Polls up to 500 times at 10 ms each, about five seconds, for the opener to finish.
  for (int i = 0; i < 500 && !fs::exists(record); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(record);
  std::stringstream args;
  args << in.rdbuf();
  // A single bracketed line shows the address arrived as one argument.
  EXPECT_EQ(args.str(), "[https://example.org/a b;touch pwned]\n");
  // No shell ran the text after the semicolon.
  EXPECT_FALSE(fs::exists("pwned"));
  fs::remove_all(dir);
}
