#include "hosts/cli/MeterCsv.h"

#include <cerrno>
#include <cstring>

#include "hosts/cli/MeterCapture.h"

MeterCsvWriter::~MeterCsvWriter()
{
  if (mFile)
    std::fclose(mFile);
}

bool MeterCsvWriter::Open(const std::string& path, const std::string& displayName, std::string& error)
{
  mDisplayName = displayName;
  mFile = std::fopen(path.c_str(), "w");
  if (!mFile)
  {
    error = "cannot write '" + displayName + "': " + std::strerror(errno);
    return false;
  }
  std::fputs("frames,db_left,db_right,norm_left,norm_right\n", mFile);
  return true;
}

void MeterCsvWriter::AddRow(size_t frames, const MeterCapture& meters)
{
  if (!mFile)
    return;
  // Full double precision, so the values read back exactly.
  std::fprintf(mFile, "%zu,%.17g,%.17g,%.17g,%.17g\n", frames, meters.DbLeft(), meters.DbRight(), meters.NormLeft(),
               meters.NormRight());
}

bool MeterCsvWriter::Close(std::string& error)
{
  if (!mFile)
    return true;
  const bool failed = std::ferror(mFile) != 0;
  const bool closeFailed = std::fclose(mFile) != 0;
  mFile = nullptr;
  if (failed || closeFailed)
  {
    error = "cannot write '" + mDisplayName + "': " + std::strerror(errno);
    return false;
  }
  return true;
}
