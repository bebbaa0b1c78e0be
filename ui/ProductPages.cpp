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

std::string PageAddress(const std::string& moduleFolder, const char* file, const char* onlineURL)
{
  if (!moduleFolder.empty())
  {
    const fs::path page = fs::path(moduleFolder) / kInstalledPagesFolder / file;
    std::error_code error;
    if (page.is_absolute() && fs::is_regular_file(page, error))
      return FileURL(page.lexically_normal().string());
  }
  return onlineURL;
}

std::string ProductPageAddress() { return PageAddress(ModuleFolder(), kProductPageFile, kProductPageURL); }
std::string ManualAddress() { return PageAddress(ModuleFolder(), kManualFile, kManualURL); }
