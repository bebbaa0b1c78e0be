// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the tool's bash completion script from its template, with the parameter names and the
// factory preset names of the plug-in's tables in place of @PARAMETER_NAMES@ and
// @FACTORY_PRESETS@, each a single-quoted bash word.
//   tidelark_completion_script TEMPLATE OUTPUT

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "plugin/FactoryPresets.h"
#include "plugin/ParameterTable.h"

namespace
{
// 'name', with each ' written as '\''.
std::string BashWord(const char* text)
{
  std::string word(1, '\'');
  for (const char* c = text; *c; ++c)
  {
    if (*c == '\'')
      word.append("'\\''");
    else
      word.push_back(*c);
  }
  word.push_back('\'');
  return word;
}

template <typename Rows, typename Name>
std::string BashWords(const Rows& rows, Name name)
{
  std::string words;
  for (const auto& row : rows)
  {
    if (!words.empty())
      words.push_back(' ');
    words.append(BashWord(name(row)));
  }
  return words;
}

bool Fill(std::string& text, const std::string& marker, const std::string& words)
{
  const size_t at = text.find(marker);
  if (at == std::string::npos)
    return false;
  text.replace(at, marker.size(), words);
  return true;
}
} // namespace

int main(int argc, char** argv)
{
  if (argc != 3)
  {
    std::fprintf(stderr, "usage: tidelark_completion_script TEMPLATE OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in)
  {
    std::fprintf(stderr, "tidelark_completion_script: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const bool filled =
    Fill(text, "@PARAMETER_NAMES@", BashWords(kParamTable, [](const ParamSpec& row) { return row.name; })) &&
    Fill(text, "@FACTORY_PRESETS@", BashWords(kFactoryPresets, [](const FactoryPreset& row) { return row.name; }));
  if (!filled)
  {
    std::fprintf(stderr, "tidelark_completion_script: %s lacks @PARAMETER_NAMES@ or @FACTORY_PRESETS@\n", argv[1]);
    return 1;
  }
  const std::string part = std::string(argv[2]) + ".part";
  std::ofstream out(part, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out || std::rename(part.c_str(), argv[2]) != 0)
  {
    std::fprintf(stderr, "tidelark_completion_script: cannot write %s\n", argv[2]);
    std::remove(part.c_str());
    return 1;
  }
  return 0;
}
