// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's layout function: the background, the corner resizer and the text entry, the fonts,
// styles and film strips, then the controls of the control table in order, then the editor resized
// to the stored "Plugin Scale". A context that already holds controls is left as it is.

class IControl;
class IGraphics;
class Tidelark;

void LayoutTidelarkEditor(IGraphics& g, Tidelark& plug);

// The scale-reset button's action: the splash, the editor back to scale 1 and "Plugin Scale" to 1
// (stored directly: the host is not told).
void ResetEditorScale(IControl* caller, Tidelark& plug);

// The addresses the three invisible link areas open.
inline constexpr const char* kCoDeveloperSiteURL = "https://www.quillmere.com/dsp-co-development";
inline constexpr const char* kMakerSiteURL = "https://www.quillmere.com";
inline constexpr const char* kPartnerSiteURL = "https://www.quillmere.com/partners";
