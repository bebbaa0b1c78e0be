// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folder of the file that this code was loaded from: the plug-in's library in a host (the
// installed manual lies beside it), the program itself in the tool. GetModuleHandleExW and
// GetModuleFileNameW on Windows (ModuleFolder_win.cpp), dladdr on Linux (ModuleFolder_posix.cpp).

#include <string>

// Any thread: the folder as UTF-8 (an absolute path), or empty when it cannot be found.
std::string ModuleFolder();
