// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/Suggestions.h"

#include <algorithm>
#include <limits>

#include "hosts/cli/TerminalText.h"

namespace
{
constexpr size_t kMaxSuggestions = 3;
// One edit is allowed for every three characters of the longer text, rounded up.
constexpr size_t kCharactersPerEdit = 3;
// Shorter texts are found inside too many names to say anything.
constexpr size_t kMinContainedLength = 3;

// The optimal string alignment distance: insertions, deletions, replacements and swaps of two
// neighbours, each one edit.
size_t EditDistance(const std::string& a, const std::string& b)
{
  const size_t n = a.size(), m = b.size();
  std::vector<std::vector<size_t>> d(n + 1, std::vector<size_t>(m + 1));
  for (size_t i = 0; i <= n; ++i)
    d[i][0] = i;
  for (size_t j = 0; j <= m; ++j)
    d[0][j] = j;
  for (size_t i = 1; i <= n; ++i)
    for (size_t j = 1; j <= m; ++j)
    {
      const size_t replace = d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, replace});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[n][m];
}
} // namespace

std::string LowerAscii(std::string_view text)
{
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

std::vector<std::string> NearestNames(std::string_view typed, const std::vector<std::string>& candidates, NameKey key)
{
  const std::string typedKey = key(typed);
  std::vector<size_t> distances;
  size_t best = std::numeric_limits<size_t>::max();
  for (const std::string& candidate : candidates)
  {
    const std::string candidateKey = key(candidate);
    const size_t distance = EditDistance(typedKey, candidateKey);
    const size_t longer = std::max(typedKey.size(), candidateKey.size());
    const bool near = distance * kCharactersPerEdit <= longer + kCharactersPerEdit - 1 && distance < candidateKey.size();
    distances.push_back(near ? distance : std::numeric_limits<size_t>::max());
    best = std::min(best, distances.back());
  }
  std::vector<std::string> nearest;
  const auto offer = [&](const std::string& name) {
    if (nearest.size() < kMaxSuggestions && std::find(nearest.begin(), nearest.end(), name) == nearest.end())
      nearest.push_back(name);
  };
  for (size_t i = 0; i < candidates.size(); ++i)
    if (distances[i] == best && best != std::numeric_limits<size_t>::max())
      offer(candidates[i]);
  // Nothing near: the names that hold what was typed ("spreader" in "VESKORAN Spreader -18").
  if (nearest.empty() && typedKey.size() >= kMinContainedLength)
    for (const std::string& candidate : candidates)
      if (key(candidate).find(typedKey) != std::string::npos)
        offer(candidate);
  return nearest;
}

std::string DidYouMean(const std::vector<std::string>& names)
{
  if (names.empty())
    return "";
  std::string text = " (did you mean ";
  for (size_t i = 0; i < names.size(); ++i)
  {
    if (i > 0)
      text += i + 1 == names.size() ? " or " : ", ";
    text += Quoted(names[i]);
  }
  return text + "?)";
}
