// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ProductPages.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string FileURL(const std::string& absolutePath)
{
  static constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
  std::string url = "file://";
  for (const unsigned char c : absolutePath)
  {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                       c == '-' || c == '_' || c == '.' || c == '~';
    if (plain)
      url += static_cast<char>(c);
    else
    {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 0xF];
    }
  }
  return url;
}

const std::vector<std::string>& InstalledPagesFolders()
{
  // The folders are tried in this order, and the first one that holds the file wins.
  static const std::vector<std::string> folders = {kInstalledPagesFolder, "../Resources", TIDELARK_DOCS_FROM_BINDIR,
                                                   TIDELARK_DOCS_FROM_CLAPDIR};
  return folders;
}

std::string PageAddress(const std::string& moduleFolder, const char* file, const char* onlineURL)
{
  if (moduleFolder.empty() || !fs::path(moduleFolder).is_absolute())
    return onlineURL;
  for (const std::string& folder : InstalledPagesFolders())
  {
    const fs::path page = fs::path(moduleFolder) / folder / file;
    // The error_code overload makes a missing or unreadable path give false instead of throwing.
    std::error_code error;
    if (fs::is_regular_file(page, error))
      return FileURL(page.lexically_normal().string());
  }
  return onlineURL;
}

std::string ProductPageAddress() { return PageAddress(ModuleFolder(), kProductPageFile, kProductPageURL); }
std::string ManualAddress() { return PageAddress(ModuleFolder(), kManualFile, kManualURL); }
