// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/MeterCsv.h"

#include <cstdio>

#include "framework/files/OutputFile.h"
#include "hosts/cli/MeterCapture.h"
#include "hosts/cli/TerminalText.h"

// The header waits in mPending, so the first Flush writes it before any row.
MeterCsvWriter::MeterCsvWriter(OutputFile& file, std::string displayName)
  : mFile(file), mDisplayName(std::move(displayName)), mPending("frames,db_left,db_right,norm_left,norm_right\n")
{
}

void MeterCsvWriter::AddRow(size_t frames, const MeterCapture& meters)
{
  // Full double precision, so the values read back exactly.
  char row[160];
  // Each %.17g value takes at most 24 characters, so four of them, a 20-digit frame count, the
  // commas and the newline come to at most 121 of the 160.
  const int n = std::snprintf(row, sizeof row, "%zu,%.17g,%.17g,%.17g,%.17g\n", frames, meters.DbLeft(),
                              meters.DbRight(), meters.NormLeft(), meters.NormRight());
  mPending.append(row, static_cast<size_t>(n));
}

bool MeterCsvWriter::Flush(std::string& error)
{
  std::error_code ec;
  const bool ok = mFile.Write(mPending, ec);
  // Cleared whether or not the write worked: the rows of a failed write are dropped, not written
  // again by the next Flush.
  mPending.clear();
  if (!ok)
    error = "cannot write " + Quoted(mDisplayName) + ": " + ec.message();
  return ok;
}
