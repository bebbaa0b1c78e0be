// SPDX-License-Identifier: GPL-3.0-or-later
// The control table: attach order, the stacks that make up each large knob, the tags, groups and
// gearings, and the comparison strip's geometry.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ui/ControlTable.h"

namespace {

// The row numbered as in the layout (1-based).
const ControlRow& Row(int n) { return kControlTable[static_cast<std::size_t>(n - 1)]; }

// Midpoint of the left and right edges; for row 22 (99 to 215) this gives 157.
float CentreX(const ControlBounds& b) { return (b.l + b.r) / 2.0f; }
float CentreY(const ControlBounds& b) { return (b.t + b.b) / 2.0f; }

// Spot-checks a sample of rows against literal class, parameter and bounds taken from the layout,
// so a row that is moved, reordered or retyped in the table fails here.
TEST(ControlTableTest, SampledRowsSitWhereTheLayoutPutsThem)
{
  struct Expected
  {
    int row;
    EControlClass cls;
    ControlBounds bounds;
    int param;
  };
  const Expected rows[] = {
    {1, EControlClass::kRTText, {365, 131, 402, 151}, kNoParameter},
    {4, EControlClass::kVUMeter, {460, 93, 576.9f, 164}, kNoParameter},
    {7, EControlClass::kBSwitch, {425, 375, 477, 427}, kPower},
    {22, EControlClass::kBKnobRotater, {99, 173, 215, 287}, kLThreshold},
    {39, EControlClass::kBKnobRotater, {769, 293, 869, 393}, kRRelease},
    {59, EControlClass::kBKnob, {755, 279, 883, 407}, kRRelease},
    {70, EControlClass::kBSwitch, {477, 440, 568, 452}, kOverSampling},
    {83, EControlClass::kCaption, {722, 258, 768, 273}, kRThreshold},
    {99, EControlClass::kVKnob, {873, 5, 890, 22}, kLevelCalibration},
    {110, EControlClass::kVRadioButton, {98, 3, 271, 22}, kComparisonSlot},
    {115, EControlClass::kPresetBrowser, {250, 1, 650, 24}, kNoParameter},
    {116, EControlClass::kVButton, {7, 5, 22, 20}, kNoParameter},
  };
  for (const Expected& e : rows)
  {
    // Names the row in every failure below, since all entries share one loop body.
    SCOPED_TRACE("row " + std::to_string(e.row));
    const ControlRow& r = Row(e.row);
    EXPECT_EQ(r.cls, e.cls);
    EXPECT_EQ(r.param, e.param);
    // EXPECT_FLOAT_EQ allows a few ULPs, so a fractional edge such as 576.9f compares equal to the
    // table's float.
    EXPECT_FLOAT_EQ(r.bounds.l, e.bounds.l);
    EXPECT_FLOAT_EQ(r.bounds.t, e.bounds.t);
    EXPECT_FLOAT_EQ(r.bounds.r, e.bounds.r);
    EXPECT_FLOAT_EQ(r.bounds.b, e.bounds.b);
  }
}

// Each large knob k (0 to 9) is five rows spread across blocks of ten: shadow 20+k, face 30+k,
// overlays 40+k and 50+k, and caption 76+k.
TEST(ControlTableTest, EachLargeKnobIsAShadowAFaceTwoOverlaysAndACaption)
{
  for (int k = 0; k < 10; ++k)
  {
    SCOPED_TRACE("large knob " + std::to_string(k));
    const ControlRow& shadow = Row(20 + k);
    const ControlRow& face = Row(30 + k);
    const ControlRow& caption = Row(76 + k);
    EXPECT_STREQ(shadow.bitmap, "NuppiVarjo.png");
    EXPECT_STREQ(face.bitmap, "Nuppi.png");
    EXPECT_EQ(caption.cls, EControlClass::kCaption);
    EXPECT_TRUE(caption.showUnit);
    // All five rows of a stack must drive the face's parameter, so dragging any layer moves the
    // same value.
    for (const ControlRow* r : {&shadow, &face, &Row(40 + k), &Row(50 + k), &caption})
      EXPECT_EQ(r->param, face.param);
    // The two overlays sit over each other; only the first overlay's gearing is checked.
    EXPECT_EQ(Row(40 + k).bounds.l, Row(50 + k).bounds.l);
    EXPECT_EQ(Row(40 + k).gearing, 4);
    // Along a 3-point strip below the overlays the shadow takes the drag.
    EXPECT_FLOAT_EQ(shadow.bounds.b - Row(40 + k).bounds.b, 3.0f);
  }
  // The shadow turns about its own centre, which need not be the face's: for "L Wet Gain" it lies
  // 10 points below.
  EXPECT_FLOAT_EQ(CentreX(Row(20).bounds), CentreX(Row(30).bounds));
  // Row 20 is knob 0's shadow: its centre shares the face's x but sits exactly 10 points lower.
  EXPECT_FLOAT_EQ(CentreY(Row(20).bounds) - CentreY(Row(30).bounds), 10.0f);
}

TEST(ControlTableTest, TagsGroupsGearingsAndBitmaps)
{
  const std::set<std::string> filmStrips = {"Bypass.png", "Delta.png", "CTRLLINK.png", "MiniFlipperVertAnim.png",
                                            "FlipperTwoAnim.png", "Nuppi.png", "NuppiOverlay.png", "NuppiVarjo.png",
                                            "Oversampling.png", "Trim.png", "Power.png", "SCF.png"};
  // Row numbers whose vcontrols flag must be true; every other row must have it false.
  const std::set<int> vcontrols = {96, 97, 99, 101, 103, 105, 116};
  // Rows that must step with gearing 32; the gearing of rows outside this set is left unchecked
  // here.
  const std::set<int> fine = {12, 13, 64, 65, 66, 67, 68, 69, 96, 97, 99, 101, 103, 105};
  for (int n = 1; n <= kNumControlRows; ++n)
  {
    SCOPED_TRACE("row " + std::to_string(n));
    const ControlRow& r = Row(n);
    // Only rows 1 to 4 and 115 carry a tag; every other row must have kNoTag.
    EXPECT_EQ(r.tag, n == 1 ? kCtrlTagReductionTextL
                     : n == 2 ? kCtrlTagReductionTextR
                     : n == 3 ? kCtrlTagVUMeterL
                     : n == 4 ? kCtrlTagVUMeterR
                     : n == 115 ? kCtrlTagPresetBrowser
                              : kNoTag);
    EXPECT_EQ(r.vcontrols, vcontrols.contains(n));
    if (fine.contains(n))
    {
      EXPECT_EQ(r.gearing, 32);
    }
    const bool bitmapClass = r.cls == EControlClass::kBSwitch || r.cls == EControlClass::kBKnob ||
                             r.cls == EControlClass::kBKnobRotater;
    // A bitmap must be set exactly for the three bitmap classes, and it must name one of the known
    // film strips.
    EXPECT_EQ(r.bitmap != nullptr, bitmapClass);
    if (r.bitmap != nullptr)
    {
      EXPECT_TRUE(filmStrips.contains(r.bitmap)) << r.bitmap;
    }
    // A parameter is either kNoParameter or a valid index below kNumParams.
    EXPECT_TRUE(r.param == kNoParameter || (r.param >= 0 && r.param < kNumParams));
  }
}

TEST(ControlTableTest, TheComparisonStripSplitsItsSelectorIntoEqualHalves)
{
  const ControlBounds& selector = Row(110).bounds;
  // Row 110 spans 98 to 271, so its midpoint is (98 + 271) / 2 = 184.5, where the second option
  // begins.
  EXPECT_FLOAT_EQ((selector.l + selector.r) / 2.0f, 184.5f);
  EXPECT_EQ(Row(113).action, EClickAction::kCopySlotAToB);
  EXPECT_EQ(Row(114).action, EClickAction::kCopySlotBToA);
  EXPECT_STREQ(Row(112).label, "->       <-");
}

TEST(ControlTableTest, DisplayTextsNameTheirExactValues)
{
  int infinities = 0;
  for (const DisplayTextRow& d : kDisplayTexts)
    infinities += std::string(d.text).find("inf") != std::string::npos;
  EXPECT_EQ(infinities, 6);
  // Index 4 is the fifth display text, which belongs to kLSidechain.
  EXPECT_EQ(kDisplayTexts[4].param, kLSidechain);
  EXPECT_STREQ(kDisplayTexts[4].text, "FR");
}

} // namespace
