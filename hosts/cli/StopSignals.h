// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the commands that run until they are stopped (editor, live) end on a signal. The first
// SIGINT, SIGTERM or SIGHUP asks for a stop, which the command honours in its own time: it closes
// its window and saves its state. A second one while that exit is under way (a save that waits
// on a FIFO nobody reads, say) ends the process at once, through what handled the signal before
// (the removal of named temporary files, InstallTempFileCleanupOnSignal) or its default action.

// Installs the handlers. A signal the process ignores (started by nohup) stays ignored.
void CatchStopSignals();

// Any thread: whether a stop was asked for.
bool StopRequested();
