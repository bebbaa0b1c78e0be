// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/KeyStep.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/IMouseMod.h"
#include "framework/graphics/controls/IKnobControlBase.h"
#include "framework/plug/IParam.h"

namespace
{
// Normalized travel of one press: a wheel notch, a tenth of it, ten of them.
double Travel(EKeyStep size)
{
  switch (size)
  {
    case EKeyStep::kFine: return kWheelStep / kFineGearingFactor;
    case EKeyStep::kCoarse: return kWheelStep * kFineGearingFactor;
    case EKeyStep::kNormal: break;
  }
  return kWheelStep;
}

// The nearest multiple of the parameter's step, within its range.
double OnStep(const IParam& param, double value)
{
  const double step = param.GetStep();
  if (step > 0.0 && std::isfinite(value))
    value = std::round(value / step) * step;
  return param.Constrain(value);
}
} // namespace

IKeyStepRequest KeyStepRequest(const IKeyPress& key)
{
  if (key.C || key.A)
    return {};
  const EKeyStep arrow = key.S ? EKeyStep::kFine : EKeyStep::kNormal;
  switch (key.VK)
  {
    case kVK_UP:
    case kVK_RIGHT: return {+1, arrow};
    case kVK_DOWN:
    case kVK_LEFT: return {-1, arrow};
    case kVK_PRIOR: return {+1, EKeyStep::kCoarse};
    case kVK_NEXT: return {-1, EKeyStep::kCoarse};
    default: return {};
  }
}

double StepNormalizedValue(const IParam& param, double normalized, const IKeyStepRequest& step)
{
  if (step.direction == 0 || !std::isfinite(normalized))
    return normalized;
  const double dir = step.direction > 0 ? 1.0 : -1.0;
  const double value = param.FromNormalized(normalized);
  // Whether a candidate lies beyond the value in the step's direction by more than rounding noise.
  const double noise = 1e-6 * (param.GetStep() > 0.0 ? param.GetStep() : param.GetMax() - param.GetMin());
  auto beyond = [&](double candidate) { return dir * (candidate - value) > noise; };

  double target = OnStep(param, param.FromNormalized(std::clamp(normalized + dir * Travel(step.size), 0.0, 1.0)));
  if (!beyond(target))
    target = OnStep(param, value);
  if (!beyond(target) && param.GetStep() > 0.0)
    target = param.Constrain(target + dir * param.GetStep());
  // At the end of the range nothing moves: the control keeps its value and sends no change.
  return beyond(target) ? param.ToNormalized(target) : normalized;
}
