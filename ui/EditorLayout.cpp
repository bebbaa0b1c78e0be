// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/EditorLayout.h"

#include <map>
#include <memory>
#include <string>

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/controls/IBKnobControl.h"
#include "framework/graphics/controls/IBKnobRotaterControl.h"
#include "framework/graphics/controls/IBSwitchControl.h"
#include "framework/graphics/controls/IBitmapControl.h"
#include "framework/graphics/controls/ICaptionControl.h"
#include "framework/graphics/controls/IRTTextControl.h"
#include "framework/graphics/controls/ITextControl.h"
#include "framework/graphics/controls/IURLControl.h"
#include "framework/graphics/controls/IVButtonControl.h"
#include "framework/graphics/controls/IVKnobControl.h"
#include "framework/graphics/controls/IVRadioButtonControl.h"
#include "plugin/Tidelark.h"
#include "ui/ControlTable.h"
#include "ui/EditorStyles.h"
#include "ui/InformationMenu.h"
#include "ui/PresetControllerMenu.h"
#include "ui/VUMeterControl.h"

namespace {

// The fonts, loaded in this order: font id and file.
struct FontFile
{
  const char* id;
  const char* file;
};
constexpr FontFile kFonts[] = {
  {"Roboto-Regular", "Roboto-Regular.ttf"}, {"Roboto-Mono", "RobotoMono-Bold.ttf"}, {"Lato", "Lato-Bold.ttf"}};

// The film strips, loaded in this order with target scale 2: name, frame count, horizontal stacking.
struct FilmStrip
{
  const char* name;
  int frames;
  bool horizontal;
};
constexpr FilmStrip kFilmStrips[] = {
  {"Bypass.png", 2, false},      {"Delta.png", 2, false},         {"CTRLLINK.png", 2, false},
  {"MiniFlipperVertAnim.png", 2, false}, {"FlipperTwoAnim.png", 2, true}, {"Nuppi.png", 1, false},
  {"NuppiOverlay.png", 1, false}, {"NuppiVarjo.png", 1, false},   {"Oversampling.png", 5, false},
  {"Trim.png", 1, false},        {"Power.png", 2, false},         {"SCF.png", 2, false}};

// The slot selector's option buttons.
constexpr float kSlotButtonSize = 5.f;
const IColor kResizerColor(255, 100, 100, 100);
const IColor kAddressClickedColor(255, 0, 0, 255);

using namespace geometry;

// Converts a table rectangle to an IRECT in the same left, top, right, bottom order without
// scaling; the framework applies the editor scale once Epilogue resizes.
IRECT Bounds(const ControlBounds& b) { return IRECT(b.l, b.t, b.r, b.b); }

// Only the three site actions have an address; any other action gives an empty string, so a URL
// row with another action opens nothing.
const char* AddressOf(EClickAction site)
{
  switch (site)
  {
    case EClickAction::kOpenCoDeveloperSite: return kCoDeveloperSiteURL;
    case EClickAction::kOpenMakerSite: return kMakerSiteURL;
    case EClickAction::kOpenPartnerSite: return kPartnerSiteURL;
    default: return "";
  }
}

class Layout
{
public:
  Layout(IGraphics& g, Tidelark& plug) : mG(g), mPlug(plug) {}

  void Run()
  {
    // A context that already holds controls, such as one the editor is reopened on, is left
    // untouched so the table is never attached twice.
    if (mG.NControls() > 0)
      return;
    Prologue();
    // Rows attach in table order, which is drawing order. The display texts follow the row with
    // the 1-based number kDisplayTextsAfterRow: with 75, that is when n is 74, after the 75th
    // control is attached.
    for (int n = 0; n < kNumControlRows; ++n)
    {
      Attach(kControlTable[static_cast<std::size_t>(n)]);
      if (n + 1 == kDisplayTextsAfterRow)
        SetDisplayTexts();
    }
    // Resizing comes last, so the stored scale applies to every control attached above.
    Epilogue();
  }

private:
  void Prologue()
  {
    // The background is attached first, so every later control draws over it; it is a single frame
    // loaded at target scale 0.
    const IBitmap background = mG.LoadBitmap("background.jpg", 1, false, 0);
    mG.AttachControl(std::make_unique<IBitmapControl>(0.f, 0.f, background));
    mG.AttachCornerResizer(EUIResizerMode::Scale, false, kResizerColor, kResizerColor, kResizerColor,
                           kCornerResizerSize);
    mG.AttachTextEntryControl();
    mG.SetFocusRingStyle(kFocusRingColor, kFocusRingThickness, kFocusRingGap);
    for (const FontFile& f : kFonts)
      mG.LoadFont(f.id, f.file);
    // Every film strip is loaded before any row needs it. Each is stored under its file name,
    // which a row's bitmap field must match exactly: the mBitmaps.at lookups throw
    // std::out_of_range for a name not listed.
    for (const FilmStrip& s : kFilmStrips)
      mBitmaps[s.name] = mG.LoadBitmap(s.name, s.frames, s.horizontal, 2);
  }

  void Epilogue()
  {
    const float scale = mPlug.TakeStoredEditorScale();
    mG.Resize(kEditorWidth, kEditorHeight, scale, true);
  }

  // Each of the eight rows fixes the text a parameter shows at exactly that value.
  void SetDisplayTexts()
  {
    for (const DisplayTextRow& d : kDisplayTexts)
      mPlug.GetParam(d.param)->SetDisplayText(d.value, d.text);
  }

  IActionFunction ActionOf(EClickAction action)
  {
    // The actions capture the plug-in through this local reference, not `this`: the Layout is a
    // temporary that is gone when Run returns, while the actions live on in the buttons.
    Tidelark& plug = mPlug;
    switch (action)
    {
      case EClickAction::kResetEditorScale: return [&plug](IControl* c) { ResetEditorScale(c, plug); };
      case EClickAction::kCopySlotAToB: return [&plug](IControl*) { plug.CopySlotAToB(); };
      case EClickAction::kCopySlotBToA: return [&plug](IControl*) { plug.CopySlotBToA(); };
      // Each call makes a separate information menu, with its own lazily built popup.
      case EClickAction::kInformationMenu: return MakeInformationMenuAction();
      case EClickAction::kEmpty: return EmptyClickActionFunc;
      // kNone and any unlisted action give a null action, so the button has no click action of its
      // own.
      default: return nullptr;
    }
  }

  void Attach(const ControlRow& row)
  {
    IControl* control = AttachOfClass(row);
    // A null control comes only from a class outside the switch. keyFocus is applied after
    // attaching, and only to switch Tab stops off.
    if (control && !row.keyFocus)
      control->SetWantsKeyFocus(false);
  }

  // The row's control, attached; the control.
  IControl* AttachOfClass(const ControlRow& row)
  {
    const IRECT b = Bounds(row.bounds);
    const IText text = TextStyle(row.text);
    const IVStyle style = VStyle(row.vstyle);
    // Vector rows join the group "vcontrols"; all others get the empty group name.
    const char* group = row.vcontrols ? "vcontrols" : "";
    switch (row.cls)
    {
      case EControlClass::kRTText:
        // One float channel shown with two decimals, for example 3.14159 as "3.14", on a
        // transparent background.
        return mG.AttachControl(std::make_unique<IRTTextControl<1, float>>(b, "%0.2f", "", "", text, COLOR_TRANSPARENT),
                                row.tag, group);
      case EControlClass::kVUMeter:
        return mG.AttachControl(std::make_unique<VUMeterControl>(b, kNeedleAngleLo, kNeedleAngleHi), row.tag, group);
      case EControlClass::kVButton:
      {
        auto* button = mG.AttachControl(std::make_unique<IVButtonControl>(b, ActionOf(row.action), row.label, style,
                                                                          row.labelInButton, row.valueInButton),
                                        row.tag, group);
        if (row.action == EClickAction::kInformationMenu)
          button->SetLabelStr("-- INFO --");
        return button;
      }
      case EControlClass::kText:
      {
        // Both measured fits pass true to ITextControl.
        const bool measured = row.fit != ETextFit::kAsGiven;
        const std::string str = row.text == ETextStyle::kVersionText
                                  ? VersionText(TidelarkConfig().vendorVersion, mPlug.GetFormatText())
                                  : row.label;
        return mG.AttachControl(std::make_unique<ITextControl>(b, str.c_str(), text, COLOR_TRANSPARENT, measured),
                                row.tag, group);
      }
      case EControlClass::kBSwitch:
        // Bitmap controls get only the row's top left corner; their size comes from the film
        // strip's frame.
        return mG.AttachControl(std::make_unique<IBSwitchControl>(b.L, b.T, mBitmaps.at(row.bitmap), row.param),
                                row.tag, group);
      case EControlClass::kBKnobRotater:
        return mG.AttachControl(
          std::make_unique<IBKnobRotaterControl>(b.L, b.T, mBitmaps.at(row.bitmap), row.param, row.gearing,
                                                 kKnobAngleMin, kKnobAngleMax),
          row.tag, group);
      case EControlClass::kBKnob:
        return mG.AttachControl(std::make_unique<IBKnobControl>(b.L, b.T, mBitmaps.at(row.bitmap), row.param,
                                                                EDirection::Vertical, row.gearing),
                                row.tag, group);
      case EControlClass::kCaption:
        return mG.AttachControl(std::make_unique<ICaptionControl>(b, row.param, text, COLOR_TRANSPARENT, row.showUnit),
                                row.tag, group);
      case EControlClass::kURL:
        return mG.AttachControl(std::make_unique<IURLControl>(b, "", AddressOf(row.action), text, COLOR_TRANSPARENT,
                                                              COLOR_WHITE, kAddressClickedColor),
                                row.tag, group);
      case EControlClass::kVKnob:
      {
        auto* knob = mG.AttachControl(std::make_unique<IVKnobControl>(b, row.param, row.label, style, true, false,
                                                                      kVKnobAngleMin, kVKnobAngleMax, kVKnobAngleMin,
                                                                      EDirection::Vertical, kDefaultGearing,
                                                                      kVKnobTrackWidth),
                                      row.tag, group);
        // The row's gearing replaces the kDefaultGearing given to the constructor.
        knob->SetGearing(row.gearing);
        return knob;
      }
      case EControlClass::kVRadioButton:
        // Two options with blank labels, drawn as ellipses side by side at kSlotButtonSize.
        return mG.AttachControl(std::make_unique<IVRadioButtonControl>(b, row.param, std::vector<std::string>{" ", " "},
                                                                       row.label, style, EVShape::Ellipse,
                                                                       EDirection::Horizontal, kSlotButtonSize),
                                row.tag, group);
      case EControlClass::kPresetBrowser:
        return mG.AttachControl(std::make_unique<PresetControllerMenu>(b, style, mPlug), row.tag, group);
    }
    // Reached only for a class value outside the enumerators handled above.
    return nullptr;
  }

  IGraphics& mG;
  Tidelark& mPlug;
  // Filled in Prologue, keyed by film-strip file name, and read by the bitmap rows.
  std::map<std::string, IBitmap> mBitmaps;
};

} // namespace

// The Layout lives only for this call; the controls keep just what their actions captured.
void LayoutTidelarkEditor(IGraphics& g, Tidelark& plug) { Layout(g, plug).Run(); }

void ResetEditorScale(IControl* caller, Tidelark& plug)
{
  SplashClickActionFunc(caller);
  // The resize is skipped when the caller has no UI, but the parameter is still set to 1.
  if (IGraphics* g = caller->GetUI())
    g->Resize(kEditorWidth, kEditorHeight, 1.f, true);
  plug.SetParamDirect(kPluginScale, 1.0);
}
