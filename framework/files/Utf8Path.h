// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File names as UTF-8 text, on every system: a std::filesystem::path made from a UTF-8 string and
// back. On Linux both are the bytes as they are; on Windows a path made from a plain std::string
// would read it in the process's ANSI code page, so the text goes through char8_t, which the
// library converts to and from the UTF-16 of the wide-character API.

#include <filesystem>
#include <string>
#include <string_view>

// The path named by UTF-8 text, with the system's preferred separators.
inline std::filesystem::path PathFromUtf8(std::string_view utf8)
{
  std::filesystem::path path(std::u8string(utf8.begin(), utf8.end()));
  path.make_preferred();
  return path;
}

// The path's name as UTF-8 text.
inline std::string Utf8FromPath(const std::filesystem::path& path)
{
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}
