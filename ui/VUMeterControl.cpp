// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/VUMeterControl.h"

#include <cmath>
#include <cstring>

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/ISenderData.h"
#include "ui/EditorGeometry.h"

namespace {

const IColor kNeedleRed(255, 207, 12, 12);
const IColor kNeedleGrey(255, 206, 206, 206);
constexpr float kNeedleWidth = 1.5f;
// Byte offset of the value in the one-channel float record (tag, channel count, channel offset).
constexpr int kValueOffset = 12;
constexpr int kRecordSize = 16;

} // namespace

VUMeterControl::VUMeterControl(const IRECT& bounds, float angleLo, float angleHi)
  : IControl(bounds), mAngleLo(angleLo), mAngleHi(angleHi),
    mPivotX(static_cast<float>(static_cast<double>(bounds.L) + static_cast<double>(bounds.R - bounds.L) * 0.5)),
    mPivotY(geometry::MeterPivotY({bounds.L, bounds.T, bounds.R, bounds.B}))
{
}

void VUMeterControl::OnMsgFromDelegate(int msgTag, int dataSize, const void* data)
{
  if (IsDisabled() || msgTag != kUpdateMessage)
    return;
  float value = 0.f;
  if (dataSize >= kRecordSize && data != nullptr)
    std::memcpy(&value, static_cast<const unsigned char*>(data) + kValueOffset, sizeof value);
  // Below 0 gives 0, above 1 gives 1; a NaN passes and is turned into 0 when drawn.
  if (value < 0.f)
    value = 0.f;
  else if (value > 1.f)
    value = 1.f;
  mNeedlePos = value;
}

void VUMeterControl::Draw(IGraphics& g)
{
  if (!std::isfinite(mNeedlePos))
    mNeedlePos = 0.f;
  const float angle = GetNeedleAngle();
  const float width = mRECT.W();
  g.DrawRadialLine(kNeedleRed, mPivotX, mPivotY, angle, 0.f, width * 0.63f, kNeedleWidth);
  g.DrawRadialLine(kNeedleGrey, mPivotX, mPivotY, angle, 0.f, width * 0.45f, kNeedleWidth);
  // Redrawn at the next frame whatever arrives.
  SetDirty(false);
}
