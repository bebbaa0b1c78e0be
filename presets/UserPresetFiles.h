// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user preset files on disk: each slot's path, the expansion of the local
// application-data token, and whole-file read, atomic write and delete.

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

// What ReadTextFile returns for an absent, unreadable or empty file.
inline constexpr std::string_view kAbsentFileMarker = "nada";
// The folder token that ExpandLocalAppData replaces, matched case-sensitively.
inline constexpr std::string_view kLocalAppDataToken = "%localappdata%";

// Any thread: the unexpanded path of a slot's file, e.g.
// "%localappdata%\Quillmere\Tidelark Presets\0 User Preset.json"; only the slot number varies.
std::string UserPresetPath(int slot);

// Any thread: replaces the first "%localappdata%" by the user's local application-data folder
// (framework/files/LocalAppDataFolder.h: the known folder LocalAppData on Windows; on Linux
// $XDG_DATA_HOME when absolute, else $HOME/.local/share), and turns the path's '\' separators into
// '/' (which Windows reads as separators too). Without the folder the token stays in place. Asked
// of the system on every call, never cached. The path is UTF-8 text.
std::string ExpandLocalAppData(const std::string& path);

// Larger files are not user presets; this bounds what a menu opening reads per slot.
inline constexpr size_t kMaxUserPresetFileBytes = 4 * 1024 * 1024;

// User-interface or constructor thread: the whole content of the file at the expanded path,
// byte for byte, or "nada" when it is not a regular file, cannot be read, is empty or is
// larger than kMaxUserPresetFileBytes.
std::string ReadTextFile(const std::string& path);

// Any thread: true when text is the absent marker: the file holds no user preset.
inline bool IsAbsentFileText(std::string_view text) { return text == kAbsentFileMarker; }

// User-interface thread (or a command-line tool): writes text to the expanded path (through a
// symbolic link to the file it names), creating missing folders. Atomic: an unnamed file in the
// same folder is written, flushed and renamed over the old file, so a failure or a killed process
// leaves the old file untouched and no partial file behind; the hidden temporary files of the same
// path that earlier, killed writes left are removed.
// Returns false on failure and, when error is given, sets it to the reason.
bool WriteTextFile(const std::string& path, std::string_view text, std::error_code* error = nullptr);

// User-interface thread (or a command-line tool): deletes the regular file at the expanded path
// if there is one, and the hidden temporary files of the same path that killed writes left (as a
// write removes them). Returns true when no file remains there; on failure sets error when given.
bool DeleteFileIfPresent(const std::string& path, std::error_code* error = nullptr);
