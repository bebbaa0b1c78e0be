#pragma once
// The meters CSV: a header line, then one row per processed block with the frames
// processed so far and the four meter values published after that block.

#include <cstddef>
#include <cstdio>
#include <string>

class MeterCapture;

class MeterCsvWriter
{
public:
  MeterCsvWriter() = default;
  ~MeterCsvWriter();
  MeterCsvWriter(const MeterCsvWriter&) = delete;
  MeterCsvWriter& operator=(const MeterCsvWriter&) = delete;

  // Opens path and writes the header; says why in error (naming displayName) on failure.
  bool Open(const std::string& path, const std::string& displayName, std::string& error);
  bool IsOpen() const { return mFile != nullptr; }
  // Does nothing while not open.
  void AddRow(size_t frames, const MeterCapture& meters);
  // Flushes and closes; false when any write failed.
  bool Close(std::string& error);

private:
  std::FILE* mFile = nullptr;
  std::string mDisplayName;
};
