// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/lv2/LV2Symbol.h"

// For example, "Side-chain  Gain" gives "side_chain_gain" and "2x Oversample" gives
// "_2x_oversample". A multi-byte UTF-8 character collapses into a single "_".
std::string LV2SymbolFromName(const std::string& name)
{
  std::string symbol;
  bool inRun = false;
  for (const char raw : name)
  {
    const char c = (raw >= 'A' && raw <= 'Z') ? static_cast<char>(raw - 'A' + 'a') : raw;
    const bool kept = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (kept)
      symbol += c;
    else if (!inRun)
      symbol += '_';
    inRun = !kept;
  }
  if (!symbol.empty() && symbol[0] >= '0' && symbol[0] <= '9')
    symbol.insert(symbol.begin(), '_');
  return symbol;
}
