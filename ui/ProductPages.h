#pragma once
// The pages the information menu opens: the product page and the manual, opened from the copy
// installed beside the plug-in (or the tool) when there is one, else from the maker's web site,
// and a page about Ukraine.

#include <string>

#include "framework/files/ModuleFolder.h"

// The folder of installed pages, beside the module, and the files in it.
inline constexpr const char* kInstalledPagesFolder = "docs";
inline constexpr const char* kProductPageFile = "index.html";
inline constexpr const char* kManualFile = "manual.html";

// The online copies.
inline constexpr const char* kProductPageURL = "https://www.quillmere.com/tidelark/";
inline constexpr const char* kManualURL = "https://www.quillmere.com/tidelark/manual.html";
// The official website of Ukraine, about the country.
inline constexpr const char* kUkraineURL = "https://ukraine.ua/";

// ModuleFolder() (framework/files/ModuleFolder.h) is the folder the installed pages are looked
// for in: beside the plug-in's library in a host, beside the program in the tool.

// "file://" and the absolute path, percent-encoded where a URL needs it.
std::string FileURL(const std::string& absolutePath);

// The address of an installed page: the file:// address of folder/docs/file when that is a
// regular file, else the online address.
std::string PageAddress(const std::string& moduleFolder, const char* file, const char* onlineURL);

// The three addresses as the menu opens them, looked up at every call (the install may change).
std::string ProductPageAddress();
std::string ManualAddress();
