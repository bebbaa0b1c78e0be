// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Values computed once per block from the sample rate and the sub-step count that several stages
// read; each stage computes its own coefficients from these in its settings' Prepare. Each smoother
// coefficient is stored with its complement (1 - k), computed exactly as the smoother formula writes it.

#include <algorithm>

#include "dsp/Primitives.h"
#include "dsp/SubSteps.h"

namespace dsp {

struct BlockConstants
{
  int subSteps = 8;                     // N
  double f = 0.125;                     // 1 / N
  OnePoleCoef g = OnePoleCoef::Of(1.0); // min(1, 1 / rate ratio): smoother and rate factor
  double rateRatio = 1.0;               // max(1, fs / 44100)
  float sampleRateF = 0.0f;             // fs, in single precision
  double inv = 0.0;                     // (double)(1.0f / fs)
  double arcDepth = 1.1547;             // D
  OnePoleCoef slow;                     // the very slow smoother, 2 / (fs * 1200)

  void Prepare(float sampleRate, int n, double ratio, OnePoleCoef slowSmoother)
  {
    subSteps = n;
    f = std::min(1.0, 1.0 / static_cast<double>(n));
    g = OnePoleCoef::Of(std::min(1.0, 1.0 / ratio));
    rateRatio = ratio;
    sampleRateF = sampleRate;
    inv = static_cast<double>(1.0f / sampleRate);
    arcDepth = ArcDepth(n);
    slow = slowSmoother;
  }
};

} // namespace dsp
