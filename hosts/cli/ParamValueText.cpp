// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/ParamValueText.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "dsp/SubSteps.h"
#include "framework/plug/IParam.h"
#include "hosts/cli/NumberText.h"
#include "hosts/cli/Suggestions.h"
#include "hosts/cli/TerminalText.h"
#include "hosts/cli/ValueText.h"
#include "plugin/Parameters.h"
#include "ui/ControlTable.h"

namespace
{
// A text that stands for one value; listed texts are offered in messages, the others are
// accepted spellings of a listed one.
struct NamedValue
{
  std::string text;
  double value;
  bool listed = true;
};

// The texts a value of the parameter may be given by: its own (an enumeration's), the editor's
// words for single values ("-inf dB" for the deepest threshold, "FR" for the lowest side-chain
// frequency), and for "OverSampling" the factors its selector shows ("4x", or "4×" as printed).
std::vector<NamedValue> ValueTexts(const IParam& param, int paramIdx)
{
  std::vector<NamedValue> texts;
  for (int t = 0; t < param.NDisplayTexts(); ++t)
  {
    double value = 0.0;
    const char* text = param.GetDisplayTextAtIdx(t, &value);
    texts.push_back({text, value});
  }
  // The editor adds its words to the parameter when it is built; before that they come from its table.
  for (const DisplayTextRow& row : kDisplayTexts)
    if (row.param == paramIdx &&
        std::none_of(texts.begin(), texts.end(), [&](const NamedValue& named) { return named.text == row.text; }))
      texts.push_back({row.text, row.value});
  if (paramIdx == kOverSampling)
    for (int index = static_cast<int>(param.GetMin()); index <= static_cast<int>(param.GetMax()); ++index)
    {
      const std::string factor = std::to_string(dsp::SubStepsForOversampling(index, 0));
      texts.push_back({factor + "x", static_cast<double>(index)});
      texts.push_back({factor + "\u00d7", static_cast<double>(index), false});
    }
  return texts;
}

// "+4" reads as "4", and the minus sign of printed text (U+2212, "−24 dB") as "-".
std::string WithPlainSign(std::string_view text)
{
  constexpr std::string_view kMinusSign = "\u2212";
  std::string plain;
  if (text.substr(0, kMinusSign.size()) == kMinusSign)
  {
    plain.push_back('-');
    text.remove_prefix(kMinusSign.size());
  }
  else if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  plain.append(text);
  return plain;
}

// A decimal number, also one beyond the range of a double (1e309 reads as the largest double,
// so that it is constrained like 1e308), or nothing.
std::optional<double> ParseNumber(std::string_view text)
{
  if (const auto value = ParseWholeNumber<double>(text))
    return value;
  double ignored = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ignored);
  if (error != std::errc::result_out_of_range || end != text.data() + text.size())
    return std::nullopt;
  // Too large or too small for a double: strtod says which (huge, or a tiny number near 0).
  const std::string copy(text);
  errno = 0;
  const double value = std::strtod(copy.c_str(), nullptr);
  if (std::isinf(value))
    return value < 0.0 ? std::numeric_limits<double>::lowest() : std::numeric_limits<double>::max();
  return value;
}

// The length of the number at the start of text (0 when there is none).
size_t NumberLength(std::string_view text)
{
  double ignored = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ignored);
  return (error == std::errc() || error == std::errc::result_out_of_range) ? static_cast<size_t>(end - text.data()) : 0;
}

// v as the editor shows a value of a negated parameter: -v, without a minus sign on zero.
double Negated(double v) { return v == 0.0 ? 0.0 : -v; }

std::string WithUnit(const std::string& number, const IParam& param)
{
  return number + (param.GetLabel()[0] != '\0' ? std::string(" ") + param.GetLabel() : "");
}

// A negated parameter's value with the sign of the other form: how each form is written.
std::string SignErrorMessage(const IParam& param, std::string_view typed, double magnitude)
{
  const double lo = param.GetMin(), hi = param.GetMax();
  const double example = (magnitude >= lo && magnitude <= hi && magnitude != 0.0) ? magnitude : (lo + hi) / 2.0;
  return "value " + Quoted(typed) + " for '" + param.GetName() + "' has the wrong sign: give it from " +
         ShortestText(lo) + " to " + ShortestText(hi) + " as a plain number ('" + ShortestText(example) +
         "'), or from " + ShortestText(Negated(lo)) + " to " + WithUnit(ShortestText(Negated(hi)), param) +
         " as the editor shows it ('" + WithUnit(ShortestText(Negated(example)), param) + "')";
}

// Why text is no value of the parameter: the texts it takes, and those nearest to what was typed.
std::string NoValueMessage(const IParam& param, std::string_view typed, const std::vector<NamedValue>& texts,
                           bool numberWithOtherUnit)
{
  std::vector<std::string> listed;
  for (const NamedValue& named : texts)
    if (named.listed)
      listed.push_back(named.text);
  std::string message = "value " + Quoted(typed) + " for '" + param.GetName() + "' is not ";
  if (listed.size() > 1)
  {
    message += "one of ";
    for (size_t i = 0; i < listed.size(); ++i)
      message += (i ? ", " : "") + listed[i];
    message += " or a number from " + ShortestText(param.GetMin()) + " to " + ShortestText(param.GetMax());
  }
  else
    message += "a number" + (listed.empty() ? std::string() : " or " + Quoted(listed.front()));
  if (numberWithOtherUnit && param.GetLabel()[0] != '\0')
    message += std::string(" (its unit is ") + param.GetLabel() + ")";
  else if (numberWithOtherUnit && listed.empty())
    message += " (it has no unit)";
  return message + DidYouMean(NearestNames(typed, listed));
}
} // namespace

std::optional<double> ReadParamValue(const IParam& param, int paramIdx, std::string_view text, std::string& error)
{
  const std::string_view trimmed = Trimmed(text);
  const std::vector<NamedValue> texts = ValueTexts(param, paramIdx);
  for (const NamedValue& named : texts)
    if (trimmed == named.text)
      return named.value;
  for (const NamedValue& named : texts)
    if (LowerAscii(trimmed) == LowerAscii(named.text))
      return named.value;

  // A number, alone (the value) or followed by the unit (as the editor shows it).
  const std::string signedText = WithPlainSign(trimmed);
  const std::string_view numberText = std::string_view(signedText).substr(0, NumberLength(signedText));
  const std::string_view rest = Trimmed(std::string_view(signedText).substr(numberText.size()));
  const bool withUnit = !rest.empty() && LowerAscii(rest) == LowerAscii(param.GetLabel());
  const auto number = ParseNumber(numberText);
  if (!number || (!rest.empty() && !withUnit))
  {
    error = NoValueMessage(param, text, texts, number.has_value());
    return std::nullopt;
  }
  const double value = withUnit && param.GetNegateDisplay() ? Negated(*number) : *number;
  // The other side of the range, where the other form's sign would have put it.
  if (param.GetNegateDisplay() && value < param.GetMin() && -value >= param.GetMin())
  {
    error = SignErrorMessage(param, text, std::fabs(*number));
    return std::nullopt;
  }
  return value;
}
