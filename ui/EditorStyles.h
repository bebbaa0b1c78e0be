#pragma once
// The editor's text and vector styles, its version text and its redraw rate (its size is the
// editor geometry's).

#include <string>

#include "framework/graphics/IText.h"
#include "framework/graphics/IVStyle.h"
#include "ui/ControlTable.h"
#include "ui/EditorGeometry.h"

using geometry::kEditorHeight;
using geometry::kEditorWidth;
inline constexpr int kEditorFps = 60;

// The text style a table row names (ETextStyle::kFrameworkDefault is the framework's default text).
IText TextStyle(ETextStyle style);
// The vector style a table row names.
IVStyle VStyle(EVStyle style);

// "v1.3.8 x86-64 AAX": the plug-in version (major in the upper 16 bits of vendorVersion, then minor
// and patch a byte each), the architecture and the plug-in format of the host layer in use; at most
// 100 characters.
std::string VersionText(int vendorVersion, const char* formatText);
