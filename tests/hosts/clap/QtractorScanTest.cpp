// SPDX-License-Identifier: GPL-3.0-or-later
// Qtractor's plug-in scanner (qtractor_plugin_scan, run offscreen as Qtractor runs it) on
// Tidelark.clap: one line per plug-in, fields separated by '|': format, name, audio ins:outs,
// MIDI ins:outs, control ins:outs, flags, file, index, id. Skipped where Qtractor is not installed
// (scripts/install-deps.sh --test installs it).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/hosts/clap/ClapHost.h"
#include "tests/support/Xvfb.h"

namespace
{
const std::string kPluginPath = std::string(TIDELARK_CLAP_PATH) + "/Tidelark.clap";

std::string FindScanner()
{
  for (const char* path : {"/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan",
                           "/usr/lib/qtractor/qtractor_plugin_scan", "/usr/local/lib/qtractor/qtractor_plugin_scan"})
  {
    if (Installed(path))
      return path;
  }
  return {};
}

// The scanner's output for the request lines, or empty when it failed.
std::string RunScanner(const std::string& scanner, const std::string& requests)
{
  const std::filesystem::path dir = testing::TempDir();
  const std::string in = (dir / "qtractor-scan-in.txt").string();
  const std::string out = (dir / "qtractor-scan-out.txt").string();
  std::ofstream(in) << requests;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
  {
    const std::string entry = *e;
    if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("LD_PRELOAD=", 0) != 0 &&
        entry.rfind("ASAN_OPTIONS=", 0) != 0)
      env.push_back(entry);
  }
  env.emplace_back("QT_QPA_PLATFORM=offscreen");
#ifdef TIDELARK_HOST_PRELOAD
  // The sanitizer build's plug-in in an uninstrumented program: the runtime first, and no leak
  // report for the program's own allocations.
  env.emplace_back("LD_PRELOAD=" TIDELARK_HOST_PRELOAD);
  env.emplace_back("ASAN_OPTIONS=detect_leaks=0");
#endif
  std::vector<char*> envp;
  for (std::string& e : env)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t pid = Spawn({scanner}, &actions, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (pid <= 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return {};
  std::stringstream text;
  text << std::ifstream(out).rdbuf();
  return text.str();
}

std::vector<std::string> Fields(const std::string& line)
{
  std::vector<std::string> fields;
  std::stringstream stream(line);
  for (std::string field; std::getline(stream, field, '|');)
    fields.push_back(field);
  return fields;
}

// The scanner lists the plug-in with the descriptor's name, the main stereo ports (it counts the
// main ports; the side-chain is the second input port, which the test host checks), every
// parameter as a control input (the bypass switch among them) and the editor (the gui extension).
TEST(QtractorScan, ListsTheCLAPPluginWithItsPortsParametersAndEditor)
{
  const std::string scanner = FindScanner();
  if (scanner.empty())
    GTEST_SKIP() << "qtractor_plugin_scan is not installed";
  ClapModule module(kPluginPath);
  ASSERT_NE(module.Entry(), nullptr) << module.Error();
  ClapInstance instance(*module.Entry());
  ASSERT_NE(instance.Plugin(), nullptr);
  const uint32_t nParams = instance.Params()->count(instance.Plugin());
  clap_audio_port_info_t sideChain{};
  ASSERT_EQ(instance.Ports()->count(instance.Plugin(), true), 2u);
  ASSERT_TRUE(instance.Ports()->get(instance.Plugin(), 1, true, &sideChain));
  EXPECT_EQ(sideChain.channel_count, 2u);

  const std::string output = RunScanner(scanner, "CLAP:" + kPluginPath + "\n");
  std::stringstream lines(output);
  std::vector<std::vector<std::string>> listed;
  for (std::string line; std::getline(lines, line);)
  {
    if (line.rfind("CLAP|", 0) == 0)
      listed.push_back(Fields(line));
  }
  ASSERT_EQ(listed.size(), 1u) << output;
  const std::vector<std::string>& f = listed[0];
  ASSERT_GE(f.size(), 9u) << output;
  EXPECT_EQ(f[1], instance.Plugin()->desc->name);
  EXPECT_EQ(f[2], "2:2");
  EXPECT_EQ(f[3], "0:0");
  EXPECT_EQ(f[4], std::to_string(nParams) + ":0");
  EXPECT_NE(("," + f[5] + ",").find(",GUI,"), std::string::npos) << f[5];
  EXPECT_EQ(f[6], kPluginPath);
  EXPECT_EQ(f[7], "0");
}
} // namespace
