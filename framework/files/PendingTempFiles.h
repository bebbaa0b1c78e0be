// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The named temporary files that OutputFile objects of this process have not yet committed or
// abandoned, in fixed storage so that a signal handler can remove them. Internal to the library.

#include <string>

// Records path; returns its entry, or -1 when the list is full or the path too long (the file
// is then left to the next Open of its target, which removes it once this process has ended).
int RegisterPendingTempFile(const std::string& path);
// Forgets an entry returned by RegisterPendingTempFile (-1 is ignored).
void UnregisterPendingTempFile(int entry);
// Unlinks every recorded file. Async-signal-safe.
void RemovePendingTempFiles();
