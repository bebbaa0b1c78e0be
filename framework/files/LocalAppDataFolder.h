// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's local application-data folder, where the user preset files live: the known folder
// LocalAppData on Windows (LocalAppDataFolder_win.cpp), $XDG_DATA_HOME or ~/.local/share on Linux
// (LocalAppDataFolder_posix.cpp).

#include <optional>
#include <string>

// Any thread: the folder as UTF-8 without a trailing separator, asked of the system on every call
// (never cached), or nothing when the system names none.
std::optional<std::string> LocalAppDataFolder();
