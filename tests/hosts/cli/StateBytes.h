// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Saved-state files as the tests read and write them: 46 little-endian doubles.

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A missing file gives an empty vector: the failed stream's iterator compares equal to the end
// iterator.
inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the file or truncates an existing one.
inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline double DoubleAt(const std::vector<uint8_t>& bytes, int paramIdx)
{
  uint64_t bits = 0;
  for (int b = 7; b >= 0; --b)
    bits = (bits << 8) | bytes.at(static_cast<size_t>(paramIdx * 8 + b));
  double value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

inline void AppendDouble(std::vector<uint8_t>& bytes, double value)
{
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  // The inverse of DoubleAt: the lowest byte goes first.
  for (int b = 0; b < 8; ++b)
    bytes.push_back(static_cast<uint8_t>(bits >> (8 * b)));
}
