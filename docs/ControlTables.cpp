// SPDX-License-Identifier: GPL-3.0-or-later
// Build step: the manual with its control tables filled in. Each marker line of the manual
// ("@CONTROLS_...@") becomes the rows of one table: the editor's label, the parameter, its values
// (from the parameter table, with the names of a switch's values) and what it does (the
// parameter's sentence, which the LV2 description gives hosts too). Every parameter is in exactly
// one row (a strip's "R " parameter in its "L " partner's); a missing or doubled one, or a marker
// that is missing, doubled or unknown, fails the build.
//
// usage: tidelark_manual_controls MANUAL_IN MANUAL_OUT

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "framework/files/OutputFile.h"
#include "plugin/ParameterDescriptions.h"
#include "plugin/ParameterTable.h"
#include "plugin/StripTable.h"

namespace
{
struct ManualRow
{
  const char* label; // what the editor prints at the control
  EParams param;     // a strip setting by its "L " parameter
  bool bothStrips = false; // the parameter column names the "R " partner too (a strip's control in the centre)
};

struct ManualTable
{
  const char* marker;
  std::span<const ManualRow> rows;
};

constexpr ManualRow kStripKnobs[] = {
  {"WET", kLWetGain}, {"DRY", kLDryGain}, {"THRESHOLD", kLThreshold}, {"ATTACK", kLAttack}, {"RELEASE", kLRelease},
};
constexpr ManualRow kStripControls[] = {
  {"GAIN LINK (ON/OFF)", kLGainLink},
  {"FEEDBACK (FF/FB)", kLFeedBack},
  {"SIDECHAIN HPF knob, its value above Hz", kLSidechain},
  {"PRE", kLSidechainFeedbackMode},
  {"KEY", kLSidechainInput},
  {"SC BLEND", kLSidechainBlend},
  {"BYPASS (OUT)", kLBypass},
  {"AUTO RELEASE (OFF/ON)", kLAutoRelease},
  {"SYNC", kLSyncRelease},
};
constexpr ManualRow kCentre[] = {
  {"LINK (OFF/ON)", kChannelLink},
  {"MODE (L/R, M/S)", kMidSideMode},
  {"WET SAT, with the W readout", kLWetSat, true},
  {"DRY SAT, with the D readout", kLDrySat, true},
  {"CLIP", kClip},
  {"TEMPH", kTemph},
  {"POWER", kPower},
  {"MONITOR DELTA", kDelta},
  {"OVERSAMPLING 2\u00d7 4\u00d7 8\u00d7 12\u00d7 16\u00d7", kOverSampling},
};
constexpr ManualRow kBottomEdge[] = {{"INPUT", kInputGain}, {"OUTPUT", kOutputGain}, {"NOISE", kNoiseAmount}};
constexpr ManualRow kTopBar[] = {
  {"COMPARE \u2022 A -> <- B", kComparisonSlot}, {"CTRL LINK", kLinkChannelControls}, {"LEVEL CAL", kLevelCalibration},
};
constexpr ManualRow kScale[] = {{"the corner at the bottom right", kPluginScale}};

constexpr ManualTable kTables[] = {
  {"@CONTROLS_STRIP_KNOBS@", kStripKnobs}, {"@CONTROLS_STRIP@", kStripControls}, {"@CONTROLS_CENTRE@", kCentre},
  {"@CONTROLS_BOTTOM_EDGE@", kBottomEdge}, {"@CONTROLS_TOP_BAR@", kTopBar},   {"@CONTROLS_SCALE@", kScale},
};

constexpr const char* kMinus = "\u2212";

// The shortest text that reads back as v, with a typographic minus and, where plus asked for it,
// a plus sign before a positive value; negative zero is 0.
std::string Number(double v, bool plus = false)
{
  if (v == 0.0)
    return "0";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), v < 0.0 ? -v : v);
  return std::string(v < 0.0 ? kMinus : plus ? "+" : "") + std::string(buffer, result.ptr);
}

std::string WithUnit(const std::string& number, const ParamSpec& param)
{
  return *param.label != '\0' ? number + " " + param.label : number;
}

// The values column: the named values with their numbers, or the range as the editor shows it
// (a negated display shows the range negated), then the default; where a strip's two parameters
// start at different values, each strip's.
std::string Values(const ManualRow& row)
{
  const ParamSpec& param = kParamTable[row.param];
  const StripParamSpec* strip = FindStripRow(row.param);
  const ParamSpec& partner = kParamTable[strip != nullptr ? strip->right : row.param];
  const ParamDescription& description = DescribeParam(row.param);
  std::span<const char* const> names = description.valueNames.empty() ? param.texts : description.valueNames;
  if (!names.empty())
  {
    std::string text;
    for (size_t v = 0; v < names.size(); ++v)
      text += (v == 0 ? "" : ", ") + std::to_string(v) + " = " + names[v];
    const std::string left = Number(param.defaultVal);
    const std::string right = Number(partner.defaultVal);
    return text + "; default " + (left == right ? left : left + " (L), " + right + " (R)");
  }
  const double sign = (param.flags & IParam::kFlagNegateDisplay) != 0 ? -1.0 : 1.0;
  const bool signs = sign * param.minVal < 0.0 || sign * param.maxVal < 0.0;
  return Number(sign * param.minVal, signs) + " to " + WithUnit(Number(sign * param.maxVal, signs), param) +
         "; default " + WithUnit(Number(sign * param.defaultVal), param);
}

std::string Quoted(const char* name)
{
  std::string quoted = "\"";
  quoted += name;
  return quoted + '"';
}

// A table cell: a "|" would end it.
std::string Cell(const std::string& text)
{
  std::string out;
  for (const char c : text)
    out += c == '|' ? std::string("\\|") : std::string(1, c);
  return out;
}

std::string Rows(const ManualTable& table)
{
  std::string rows;
  for (const ManualRow& row : table.rows)
  {
    std::string params = Quoted(kParamTable[row.param].name);
    if (row.bothStrips)
      params += ", " + Quoted(kParamTable[FindStripRow(row.param)->right].name);
    if (!rows.empty())
      rows += '\n';
    rows += "| " + Cell(row.label) + " | " + Cell(params) + " | " + Cell(Values(row)) + " | " +
            Cell(DescribeParam(row.param).comment) + " |";
  }
  return rows;
}

// Every parameter in exactly one row, a strip's "R " parameter in its "L " partner's.
bool CheckEveryParameterOnce()
{
  bool ok = true;
  for (const ParamSpec& param : kParamTable)
  {
    const StripParamSpec* strip = FindStripRow(param.index);
    const int key = strip != nullptr ? strip->left : param.index;
    int rows = 0;
    for (const ManualTable& table : kTables)
      for (const ManualRow& row : table.rows)
        rows += row.param == key ? 1 : 0;
    if (rows != 1)
    {
      std::fprintf(stderr, "tidelark_manual_controls: \"%s\" is in %d rows of the manual's control tables, not 1\n",
                   param.name, rows);
      ok = false;
    }
  }
  return ok;
}

// Replaces the line that is exactly marker; false when there is no such line or more than one.
bool FillMarker(std::string& text, const std::string& marker, const std::string& rows)
{
  size_t found = std::string::npos;
  int count = 0;
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1))
  {
    const bool lineStart = at == 0 || text[at - 1] == '\n';
    const size_t end = at + marker.size();
    const bool lineEnd = end == text.size() || text[end] == '\n';
    if (!lineStart || !lineEnd)
      return false;
    found = at;
    ++count;
  }
  if (count != 1)
    return false;
  text.replace(found, marker.size(), rows);
  return true;
}
} // namespace

int main(int argc, char** argv)
{
  if (argc != 3)
  {
    std::fprintf(stderr, "usage: tidelark_manual_controls MANUAL_IN MANUAL_OUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad())
  {
    std::fprintf(stderr, "tidelark_manual_controls: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string text = read;
  if (!CheckEveryParameterOnce())
    return 1;
  for (const ManualTable& table : kTables)
  {
    if (!FillMarker(text, table.marker, Rows(table)))
    {
      std::fprintf(stderr, "tidelark_manual_controls: %s needs the line %s exactly once\n", argv[1], table.marker);
      return 1;
    }
  }
  if (const size_t stray = text.find("@CONTROLS_"); stray != std::string::npos)
  {
    std::fprintf(stderr, "tidelark_manual_controls: %s has a control table marker without a table: %s\n", argv[1],
                 text.substr(stray, text.find('\n', stray) - stray).c_str());
    return 1;
  }
  std::error_code error;
  if (!WriteWholeFile(argv[2], text, error))
  {
    std::fprintf(stderr, "tidelark_manual_controls: cannot write %s: %s\n", argv[2], error.message().c_str());
    return 1;
  }
  return 0;
}
