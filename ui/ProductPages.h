// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pages the information menu opens: the product page and the manual, opened from an
// installed copy when there is one (beside the plug-in or the tool, or in the installed
// documentation folder), else from the maker's web site, and a page about Ukraine.

#include <string>
#include <vector>

#include "framework/files/ModuleFolder.h"

// The folder of installed pages beside the module, and the files in it.
inline constexpr const char* kInstalledPagesFolder = "docs";
inline constexpr const char* kProductPageFile = "index.html";
inline constexpr const char* kManualFile = "manual.html";

// The folders, relative to the module's folder, where installed pages are looked for, in order:
// beside the module (the LV2 bundle, the tool in the build folder), the VST3 bundle's resources
// (Contents/Resources beside Contents/x86_64-linux), and the documentation folder of an install
// seen from the installed tool's bin/ and from the CLAP folder (share/doc/tidelark under the same
// prefix, as the build configured it, so the prefix itself may be anywhere).
const std::vector<std::string>& InstalledPagesFolders();

// The online copies.
inline constexpr const char* kProductPageURL = "https://www.quillmere.com/tidelark/";
inline constexpr const char* kManualURL = "https://www.quillmere.com/tidelark/manual.html";
// The official website of Ukraine, about the country.
inline constexpr const char* kUkraineURL = "https://ukraine.ua/";

// ModuleFolder() (framework/files/ModuleFolder.h) is the folder the installed pages are looked
// for in: beside the plug-in's library in a host, beside the program in the tool.

// "file://" and the absolute path, percent-encoded where a URL needs it.
std::string FileURL(const std::string& absolutePath);

// The address of an installed page: the file:// address of the first moduleFolder/F/file that is
// a regular file, F taken from InstalledPagesFolders(), else the online address.
std::string PageAddress(const std::string& moduleFolder, const char* file, const char* onlineURL);

// The three addresses as the menu opens them, looked up at every call (the install may change).
std::string ProductPageAddress();
std::string ManualAddress();
