#pragma once
// An output file written under a temporary name in its target folder and renamed into
// place only on success, so a failed or interrupted run never leaves a partial file.

#include <string>

class AtomicFile
{
public:
  explicit AtomicFile(std::string targetPath);
  // Removes the temporary file unless it was committed.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates the empty temporary file beside the target; says why in error when it cannot.
  bool Create(std::string& error);
  // Renames the temporary file over the target.
  bool Commit(std::string& error);

  const std::string& TargetPath() const { return mTargetPath; }
  // Where the writer puts the content until Commit.
  const std::string& TempPath() const { return mTempPath; }

private:
  void Discard();

  std::string mTargetPath;
  std::string mTempPath;
  bool mCommitted = false;
};

// Removes every pending temporary file when the process is interrupted (SIGINT, SIGTERM,
// SIGHUP), then lets the signal end the process as usual.
void InstallTempFileCleanupOnSignal();
