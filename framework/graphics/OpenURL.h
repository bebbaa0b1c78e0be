// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening an address in the desktop's browser.

// Whether an address may be handed to the opener: not empty, no control characters, and not
// starting with '-' (which the opener would read as an option).
bool IsOpenableURL(const char* url);
// Starts xdg-open with the address as its one argument (posix_spawnp, no shell) and reaps it in
// the background. False when it could not be started.
bool SpawnURLOpener(const char* url);
