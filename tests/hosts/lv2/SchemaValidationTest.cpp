// SPDX-License-Identifier: GPL-3.0-or-later
// The bundle's Turtle against the LV2 vocabularies that lv2-dev installs, checked by
// sord_validate (Debian's sordi): every property it uses is defined, every value is in its
// property's range and every restriction holds (a group's one symbol, a scale point's one label
// and value), with no error and no warning from the validator or its parser.

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>

namespace
{
// The vocabularies the bundle's Turtle draws on; "schemas" holds RDF, RDFS, OWL, XSD, DOAP
// and FOAF.
constexpr const char* kVocabularies[] = {
  "core", "atom", "buf-size", "instance-access", "options", "port-groups", "port-props", "presets",
  "state", "time", "ui", "units", "urid", "schemas",
};
constexpr const char* kBundleFiles[] = {"manifest.ttl", "tidelark.ttl", "presets.ttl"};

// Appends text to command as one word for the shell.
void AppendWord(std::string& command, const std::string& text)
{
  command += " '";
  for (const char c : text)
  {
    if (c == '\'')
      command.append("'\\''");
    else
      command.push_back(c);
  }
  command.push_back('\'');
}

struct CommandRun
{
  int status = -1;
  std::string output; // stdout and stderr together
};

CommandRun RunCommand(const std::string& command)
{
  CommandRun run;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr)
    return run;
  char buffer[4096];
  while (const size_t n = fread(buffer, 1, sizeof buffer, pipe))
    run.output.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}
} // namespace

TEST(LV2Turtle, TheBundleValidatesAgainstTheLV2VocabulariesWithoutErrorOrWarning)
{
  std::string command = "exec";
  AppendWord(command, TIDELARK_SORD_VALIDATE);
  int vocabularyFiles = 0;
  for (const char* vocabulary : kVocabularies)
  {
    std::string bundle = vocabulary;
    bundle.append(".lv2");
    const std::filesystem::path folder = std::filesystem::path(TIDELARK_LV2_VOCABULARIES) / bundle;
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder << " is missing (lv2-dev installs it)";
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
      if (entry.path().extension() == ".ttl")
      {
        AppendWord(command, entry.path().string());
        ++vocabularyFiles;
      }
    }
  }
  for (const char* file : kBundleFiles)
    AppendWord(command, (std::filesystem::path(TIDELARK_LV2_PATH) / "tidelark.lv2" / file).string());

  const CommandRun run = RunCommand(command);
  EXPECT_EQ(run.status, 0) << run.output;
  // The summary and nothing else: no error, no warning, no other remark of the validator or its parser.
  std::string output = run.output;
  while (!output.empty() && output.back() == '\n')
    output.pop_back();
  const std::string summary =
    "Found 0 errors among " + std::to_string(vocabularyFiles + static_cast<int>(std::size(kBundleFiles))) + " files";
  EXPECT_EQ(output.rfind(summary, 0), 0u) << run.output;
  EXPECT_EQ(output.find('\n'), std::string::npos) << run.output;
}
