// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The meters CSV: a header line, then one row per processed block with the frames
// processed so far and the four meter values published after that block.

#include <cstddef>
#include <string>

class MeterCapture;
class OutputFile;

class MeterCsvWriter
{
public:
  // Writes into file (displayName names it in errors); starts with the header.
  MeterCsvWriter(OutputFile& file, std::string displayName);

  void AddRow(size_t frames, const MeterCapture& meters);
  // Writes the rows added so far into the file; false (with the reason in error) when it fails.
  bool Flush(std::string& error);

private:
  OutputFile& mFile;
  std::string mDisplayName;
  std::string mPending;
};
