// SPDX-License-Identifier: GPL-3.0-or-later
#include "plugin/ParameterTable.h"

#include "framework/plug/IPluginBase.h"

namespace
{
// Short aliases for the framework's flags, shapes and types, so that each table row fits on one
// line.
constexpr int kMeta = IParam::kFlagMeta;
// Set only on the two Threshold rows, whose stored 0 to 36 dB the editor shows with a minus sign,
// so 24 reads as -24 dB.
constexpr int kNegate = IParam::kFlagNegateDisplay;
// Linear shape, used by every row except Release and Sidechain.
constexpr auto kLin = IParam::kShapeLinear;
// Exponential shape, used by the Release (50 to 2000 ms) and Sidechain (10 to 900 Hz) rows, whose
// ranges span more than a factor of ten.
constexpr auto kExp = IParam::kShapeExponential;
constexpr auto kInt = IParam::kTypeInt;
constexpr auto kDouble = IParam::kTypeDouble;
constexpr auto kEnum = IParam::kTypeEnum;
// Default of "Level Calibration": it compares equal to 0 but its sign bit is set, so its bits
// differ from +0.0.
constexpr double kNegativeZero = -0.0;
// Seven texts for value range 0 to 6: entry 0 "BUS" synchronises nothing, entries 1 to 6 are the
// note values that hostvalue::SyncNoteBeats turns into beats.
constexpr const char* kSyncTexts[] = {"BUS", "1/1", "1/2", "1/4", "1/8", "1/16", "1/32"};
// Two texts for "Comparison slot", values 0 and 1.
constexpr const char* kSlotTexts[] = {"A", "B"};
// Four texts for values 0 to 3; the left strip defaults to entry 2 ("ext 1") and the right strip
// to entry 3 ("ext 2").
constexpr const char* kSidechainInputTexts[] = {"ch 1", "ch 2", "ext 1", "ext 2"};
} // namespace

// clang-format off
const std::array<ParamSpec, kNumParams> kParamTable = {{
  {kPower,                  kInt,    "Power",                     1,   0,   1,    1,    "",   0,              kLin, {}},
  {kLWetGain,               kDouble, "L Wet Gain",                0,   -16, 8,    0.1,  "dB", kMeta,          kLin, {}},
  {kLDryGain,               kDouble, "L Dry Gain",                -24, -24, 0,    0.1,  "dB", kMeta,          kLin, {}},
  {kLThreshold,             kDouble, "L Threshold",               0,   0,   36,   0.1,  "dB", kMeta | kNegate, kLin, {}},
  {kLSidechainFeedbackMode, kInt,    "L Sidechain Feedback Mode", 0,   0,   1,    1,    "",   kMeta,          kLin, {}},
  {kLAttack,                kDouble, "L Attack",                  20,  0.2, 40,   0.1,  "ms", kMeta,          kLin, {}},
  {kLRelease,               kDouble, "L Release",                 320, 50,  2000, 1,    "ms", kMeta,          kExp, {}},
  {kLSidechain,             kDouble, "L Sidechain",               10,  10,  900,  1,    "Hz", kMeta,          kExp, {}},
  {kLBypass,                kInt,    "L Bypass",                  1,   0,   1,    1,    "",   kMeta,          kLin, {}},
  {kLWetSat,                kDouble, "L Wet Sat",                 0,   0,   100,  1,    "%",  kMeta,          kLin, {}},
  {kLDrySat,                kDouble, "L Dry Sat",                 0,   0,   100,  1,    "%",  kMeta,          kLin, {}},
  {kClip,                   kDouble, "Clip",                      0,   0,   100,  1,    "%",  kMeta,          kLin, {}},
  {kRWetGain,               kDouble, "R Wet Gain",                0,   -16, 8,    0.1,  "dB", kMeta,          kLin, {}},
  {kRDryGain,               kDouble, "R Dry Gain",                -24, -24, 0,    0.1,  "dB", kMeta,          kLin, {}},
  {kRThreshold,             kDouble, "R Threshold",               0,   0,   36,   0.1,  "dB", kMeta | kNegate, kLin, {}},
  {kRSidechainFeedbackMode, kInt,    "R Sidechain Feedback Mode", 0,   0,   1,    1,    "",   kMeta,          kLin, {}},
  {kRAttack,                kDouble, "R Attack",                  20,  0.2, 40,   0.1,  "ms", kMeta,          kLin, {}},
  {kRRelease,               kDouble, "R Release",                 320, 50,  2000, 1,    "ms", kMeta,          kExp, {}},
  {kRSidechain,             kDouble, "R Sidechain",               10,  10,  900,  1,    "Hz", kMeta,          kExp, {}},
  {kRBypass,                kInt,    "R Bypass",                  1,   0,   1,    1,    "",   kMeta,          kLin, {}},
  {kRWetSat,                kDouble, "R Wet Sat",                 0,   0,   100,  1,    "%",  kMeta,          kLin, {}},
  {kRDrySat,                kDouble, "R Dry Sat",                 0,   0,   100,  1,    "%",  kMeta,          kLin, {}},
  {kTemph,                  kDouble, "Temph",                     0,   0,   100,  1,    "%",  kMeta,          kLin, {}},
  {kChannelLink,            kInt,    "Channel Link",              0,   0,   1,    1,    "",   kMeta,          kLin, {}},
  {kMidSideMode,            kInt,    "Mid Side Mode",             0,   0,   1,    1,    "",   0,              kLin, {}},
  {kOverSampling,           kInt,    "OverSampling",              0,   0,   4,    1,    "",   0,              kLin, {}},
  {kDelta,                  kInt,    "Delta",                     0,   0,   1,    1,    "",   0,              kLin, {}},
  {kLGainLink,              kInt,    "L Gain Link",               1,   0,   1,    1,    "",   kMeta,          kLin, {}},
  {kRGainLink,              kInt,    "R Gain Link",               1,   0,   1,    1,    "",   kMeta,          kLin, {}},
  {kLevelCalibration,       kDouble, "Level Calibration",         kNegativeZero, -24, 4, 0.1, "", 0,         kLin, {}},
  {kLinkChannelControls,    kInt,    "Link Channel Controls",     1,   0,   1,    1,    "",   kMeta,          kLin, {}},
  {kLFeedBack,              kInt,    "L FeedBack",                1,   0,   1,    1,    "",   kMeta,          kLin, {}},
  {kRFeedBack,              kInt,    "R FeedBack",                1,   0,   1,    1,    "",   kMeta,          kLin, {}},
  {kInputGain,              kDouble, "Input Gain",                0,   -16, 16,   0.1,  "dB", 0,              kLin, {}},
  {kOutputGain,             kDouble, "Output Gain",               0,   -16, 16,   0.1,  "dB", 0,              kLin, {}},
  {kPluginScale,            kDouble, "Plugin Scale",              1,   1,   2,    0.01, "",   0,              kLin, {}},
  {kNoiseAmount,            kDouble, "Noise Amount",              0.3, 0,   1,    0.01, "",   0,              kLin, {}},
  {kLAutoRelease,           kInt,    "L Auto Release",            0,   0,   1,    1,    "",   kMeta,          kLin, {}},
  {kRAutoRelease,           kInt,    "R Auto Release",            0,   0,   1,    1,    "",   kMeta,          kLin, {}},
  {kLSyncRelease,           kEnum,   "L Sync Release",            0,   0,   6,    1,    "",   kMeta,          kLin, kSyncTexts},
  {kRSyncRelease,           kEnum,   "R Sync Release",            0,   0,   6,    1,    "",   kMeta,          kLin, kSyncTexts},
  {kComparisonSlot,         kEnum,   "Comparison slot",           0,   0,   1,    1,    "",   0,              kLin, kSlotTexts},
  {kLSidechainInput,        kEnum,   "L Sidechain Input",         2,   0,   3,    1,    "",   kMeta,          kLin, kSidechainInputTexts},
  {kRSidechainInput,        kEnum,   "R Sidechain Input",         3,   0,   3,    1,    "",   kMeta,          kLin, kSidechainInputTexts},
  {kLSidechainBlend,        kDouble, "L Sidechain blend",         0,   0,   100,  1,    "%",  kMeta,          kLin, {}},
  {kRSidechainBlend,        kDouble, "R Sidechain blend",         0,   0,   100,  1,    "%",  kMeta,          kLin, {}},
}};
// clang-format on

void DeclareParameters(IPluginBase& plug)
{
  // Each parameter is found by its row's own index field, so the row's position in the table does
  // not decide which parameter it declares.
  for (const ParamSpec& row : kParamTable)
  {
    IParam* param = plug.GetParam(row.index);
    // The type chooses the framework initialiser, and with it which of the row's fields are passed
    // on.
    switch (row.type)
    {
      case IParam::kTypeDouble:
        // Only double rows pass step and shape; for example Attack takes 0.2 to 40 ms in 0.1 ms
        // steps, and Release takes 50 to 2000 ms on the exponential shape.
        param->InitDouble(row.name, row.defaultVal, row.minVal, row.maxVal, row.step, row.label, row.flags, "",
                          row.shape);
        break;
      case IParam::kTypeEnum:
        // The default is truncated to an int, and the row's minVal, maxVal, step and shape are not
        // passed; the texts span is handed over in their place.
        param->InitEnum(row.name, static_cast<int>(row.defaultVal), row.texts, row.label, row.flags, "");
        break;
      // Covers kTypeInt and any type without a case of its own; default, minimum and maximum are
      // truncated toward zero, and step and shape are not passed, so OverSampling, for example, is
      // declared as the integers 0 to 4 with default 0.
      default:
        param->InitInt(row.name, static_cast<int>(row.defaultVal), static_cast<int>(row.minVal),
                       static_cast<int>(row.maxVal), row.label, row.flags, "");
        break;
    }
  }
}
