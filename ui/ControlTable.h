// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's controls as data: one row per control, in attach order (which is also drawing
// order, the last on top, and the order in which the mouse looks for the topmost control). The
// layout function walks the table; nothing else decides what the editor shows.

#include <array>

#include "framework/graphics/IGraphicsConstants.h"
#include "plugin/MeterPublisher.h"
#include "plugin/Parameters.h"
#include "ui/EditorGeometry.h"

// The framework class a row attaches.
enum class EControlClass
{
  kRTText,         // IRTTextControl, one float channel
  kVUMeter,        // VUMeterControl
  kVButton,        // IVButtonControl
  kText,           // ITextControl
  kBSwitch,        // IBSwitchControl
  kBKnobRotater,   // IBKnobRotaterControl
  kBKnob,          // IBKnobControl
  kCaption,        // ICaptionControl
  kURL,            // IURLControl
  kVKnob,          // IVKnobControl
  kVRadioButton,   // IVRadioButtonControl
  kPresetBrowser   // PresetControllerMenu
};

// The text styles.
enum class ETextStyle
{
  kNone,
  kVersionText,
  kReadoutText,
  kSmallGreyText,
  kSelectorText,
  kKnobValueText,
  kSyncText,
  kSmallDimText,
  kDimLabelText,
  kDarkLabelText,
  kSlotLetterText,
  kInfoLabelText,
  kInfoValueText,
  kFrameworkDefault  // the framework's default text style
};

// The vector styles.
enum class EVStyle
{
  kNone,
  kDimVStyle,
  kBlankVStyle,
  kDarkVStyle,
  kSlotSelectorVStyle,
  kSlotButtonVStyle,
  kPresetBarVStyle,
  kInfoButtonVStyle
};

// What a click on a button or address does.
enum class EClickAction
{
  kNone,             // the control has no click action of its own
  kEmpty,            // the framework's empty click action: nothing
  kResetEditorScale,
  kCopySlotAToB,
  kCopySlotBToA,
  kInformationMenu,  // the framework's splash, then the information menu at the mouse-down point
  kOpenCoDeveloperSite,
  kOpenMakerSite,
  kOpenPartnerSite
};

// How a text control's bounds follow its text.
enum class ETextFit
{
  kAsGiven,
  kMeasured,             // resized to the measured text
  kMeasuredAroundCentre  // resized to the measured text around the same centre
};

using ControlBounds = geometry::Rect;

struct ControlRow
{
  EControlClass cls;
  ControlBounds bounds;  // at scale 1; a bitmap control takes its film strip's frame size from the top left
  const char* bitmap = nullptr;  // film strip, for the bitmap controls
  ETextStyle text = ETextStyle::kNone;
  EVStyle vstyle = EVStyle::kNone;
  int param = kNoParameter;
  int gearing = 0;        // knobs: how many times its height the pointer travels for the full range
  int tag = kNoTag;
  bool vcontrols = false; // attached in the group "vcontrols"
  const char* label = ""; // the text of a text control, the label of a vector control
  bool showUnit = false;  // captions: the unit label after the value
  bool labelInButton = false;  // vector buttons: whether the label and the value are drawn in the button
  bool valueInButton = false;
  EClickAction action = EClickAction::kNone;
  ETextFit fit = ETextFit::kAsGiven;
  // Whether Tab stops at the control, where its class takes keys (IControl::IsKeyFocusStop): off
  // for the layers of a large knob that the overlay on top takes the mouse and the keys for.
  bool keyFocus = true;
};

inline constexpr int kNumControlRows = 116;
// The row (1-based) after which the eight display texts are set.
inline constexpr int kDisplayTextsAfterRow = 75;

extern const std::array<ControlRow, kNumControlRows> kControlTable;

// A parameter's fixed display text for one exact value.
struct DisplayTextRow
{
  int param;
  double value;
  const char* text;
};

extern const std::array<DisplayTextRow, 8> kDisplayTexts;
