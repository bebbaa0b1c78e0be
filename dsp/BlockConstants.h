#pragma once
// Values computed once per block from the snapshot and the sample rate, read by
// every stage's per-sample code. Each smoother coefficient is stored with its
// complement (1 - k), computed exactly as the smoother formula writes it.

#include "dsp/FilterBank.h"
#include "dsp/Primitives.h"

namespace dsp {

struct BlockConstants
{
  int subSteps = 8;             // N
  double f = 0.125;             // 1 / N
  OnePoleCoef g = OnePoleCoef::Of(1.0); // min(1, 1 / rate ratio): smoother and rate factor
  double jitterDepth = 0.0;     // clamp(noise amount squared, 0, 1)
  double arcDepth = 1.1547;     // D
  double outputTrim = 1.0;      // T
  double inv = 0.0;             // (double)(1.0f / fs)
  double slowAutoRelease = 0.0; // rs
  double fastAutoRelease = 0.0; // rf
  OnePoleCoef slow;             // the very slow smoother, 2 / (fs * 1200)
  OnePoleCoef slowThird;        // slow / 3 (activity boost smoother)
  double levelCalibration = 1.0;
  double inputGain = 1.0;
  double outputGain = 1.0;
  double clipAmount = 0.0;      // k0 = "Clip" / 100
  double clipDrive = 1.0;       // 1.25 k + (1 - k)
  double clipBlend = 0.0;       // S(k): share of the soft clipper
  double clipTrim = 1.0;        // T * -0.01 dB
  double temphAmount = 0.0;
  double dryLimit = 0.0;        // slew limit per sub-step 0.00016 / rate ratio
  double meterA = 0.0;          // 1 / (fs * 0.2)
  double meterComplement = 1.0;
  // Smoother coefficients of the wet, dry and tone stages.
  OnePoleCoef wet1;              // 0.15 g
  OnePoleCoef wet2;              // 0.25 f g
  OnePoleCoef wet3;              // 0.5 f g
  OnePoleCoef wet4;              // 0.075 g
  OnePoleCoef dry1;              // f g
  OnePoleCoef dry2;              // 0.4 f g
  OnePoleCoef dry3;              // 0.03 f g
  OnePoleCoef dry4;              // 0.4 g
  OnePoleCoef dry5;              // 0.03 g
  OnePoleCoef slow3;             // 0.003 g
};

// Per-strip values from the strip's parameter set.
struct StripConstants
{
  double attack = 0.0;          // per-sub-step attack coefficient
  double release = 0.0;         // per-sub-step release coefficient
  double syncRelease = 0.0;     // tempo-synchronised slow release coefficient
  bool autoRelease = false;
  bool syncActive = false;
  double detectorThreshold = 0.0;
  double gainThreshold = 1.0;
  bool feedForward = true;
  bool filterBeforeDetector = false;
  int sidechainSlot = kSlotSidechain0;
  double keyBlend = 0.0;        // clamp(blend, 0, 1)
  double wetSat = 0.0;
  double wetAmount = 0.0;       // clamp(0.7 * wet sat, 0, 1)
  double drySatAmount = 0.0;    // 0.7 * clamp(dry sat, 0, 1)
  double wetGain = 1.0;
  double dryGain = 0.0;
  double dryFade = 0.0;
  double wetFade = 0.0;
  double depth = 0.0;           // tone-stage depth
  double accentAmount = 0.0;    // 0.075 * clamp(depth, 0, 1)
};

} // namespace dsp
