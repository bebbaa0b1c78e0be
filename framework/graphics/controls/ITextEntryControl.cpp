// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/controls/ITextEntryControl.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/IGraphics.h"
#include "framework/text/Utf8.h"

namespace
{
// Space between the field's edge and its text, in points.
constexpr float kTextPadding = 2.f;
const IColor kSelectionColor{255, 160, 190, 240};
} // namespace

ITextEntryControl::ITextEntryControl() : IControl(IRECT())
{
  Hide(true);
}

void ITextEntryControl::Open(IControl& owner, const IText& text, const IRECT& bounds, const std::string& str, int valIdx)
{
  mOwner = &owner;
  mValIdx = valIdx;
  mText = text;
  // Typing into an entry whose font is missing would show nothing; any loaded font will do.
  if (GetUI() && !GetUI()->GetFont(mText.mFont))
    if (const char* fallback = GetUI()->GetAnyFontID())
      mText.mFont = fallback;
  // The starting text is sanitised, so the byte positions kept in mCursor and mAnchor always fall
  // on valid UTF-8 boundaries.
  mStr = SanitizeUtf8(str);
  // The anchor at 0 and the cursor at the end select the whole text, so the first typed key
  // replaces it.
  mAnchor = 0;
  mCursor = mStr.size();
  SetTargetAndDrawRECTs(bounds);
  Hide(false);
  SetDirty(false);
}

void ITextEntryControl::Close()
{
  if (!mOwner)
    return;
  mOwner = nullptr;
  if (GetUI())
    GetUI()->SetRegionDirty(mRECT);
  Hide(true);
}

void ITextEntryControl::Commit()
{
  IControl* owner = mOwner;
  if (!owner)
    return;
  // The text and value index are copied before Close, and the owner is notified only if it is
  // still attached.
  const std::string str = mStr;
  const int valIdx = mValIdx;
  Close();
  if (owner->IsAttached())
    owner->OnTextEntryCompletion(str.c_str(), valIdx);
}

void ITextEntryControl::ReplaceSelection(const std::string& s)
{
  const size_t from = std::min(mCursor, mAnchor);
  const size_t to = std::max(mCursor, mAnchor);
  // Worked example: in "abcdefg" with cursor 5 and anchor 2, inserting "X" gives "abXfg", and both
  // the cursor and the anchor become 3.
  mStr.replace(from, to - from, s);
  mCursor = mAnchor = from + s.size();
}

void ITextEntryControl::MoveCursor(size_t pos, bool extend)
{
  mCursor = pos;
  if (!extend)
    mAnchor = pos;
}

bool ITextEntryControl::OnKeyDown(float, float, const IKeyPress& key)
{
  if (!IsOpen())
    return false;
  switch (key.VK)
  {
    case kVK_RETURN: Commit(); return true;
    case kVK_ESCAPE: Close(); return true;
    case kVK_LEFT:
      // Left or Right without Shift collapses a selection to its near or far end. With Shift, or
      // with no selection, the cursor moves one whole character and Shift keeps the anchor in
      // place.
      if (HasSelection() && !key.S)
        MoveCursor(std::min(mCursor, mAnchor), false);
      else
        MoveCursor(PrevCharBoundary(mStr, mCursor), key.S);
      break;
    case kVK_RIGHT:
      if (HasSelection() && !key.S)
        MoveCursor(std::max(mCursor, mAnchor), false);
      else
        MoveCursor(NextCharBoundary(mStr, mCursor), key.S);
      break;
    case kVK_HOME: MoveCursor(0, key.S); break;
    case kVK_END: MoveCursor(mStr.size(), key.S); break;
    case kVK_BACK:
      // With no selection, the anchor is moved one character back, so the replacement removes
      // exactly that character. At position 0 the anchor stays at 0 and nothing is removed.
      if (!HasSelection())
        mAnchor = PrevCharBoundary(mStr, mCursor);
      ReplaceSelection("");
      break;
    case kVK_DELETE:
      if (!HasSelection())
        mAnchor = NextCharBoundary(mStr, mCursor);
      ReplaceSelection("");
      break;
    default:
      // Ctrl+A selects the whole text instead of inserting a letter.
      if (key.C && (key.utf8[0] == 'a' || key.utf8[0] == 'A'))
      {
        mAnchor = 0;
        mCursor = mStr.size();
      }
      else if (!key.C && static_cast<unsigned char>(key.utf8[0]) >= 0x20 && key.utf8[0] != 0x7F)
      {
        ReplaceSelection(SanitizeUtf8(key.utf8));
      }
      break;
  }
  SetDirty(false);
  return true; // the entry takes every key while open
}

float ITextEntryControl::TextStartX(IGraphics& g) const
{
  IRECT measured = mRECT;
  const float w = g.MeasureText(mText, mStr, measured);
  // The start of the text follows the alignment. Near and Far keep kTextPadding from their edge,
  // and centred text is placed half its measured width left of the middle.
  if (mText.mAlign == EAlign::Near)
    return mRECT.L + kTextPadding;
  if (mText.mAlign == EAlign::Far)
    return mRECT.R - kTextPadding - w;
  return mRECT.MW() - 0.5f * w;
}

size_t ITextEntryControl::PositionAt(IGraphics& g, float x) const
{
  const float start = TextStartX(g);
  size_t best = 0;
  float bestDistance = std::fabs(x - start);
  // Every character boundary after 0 is tried in turn. The result is the boundary whose measured
  // prefix width ends nearest to x; position 0 is the starting candidate.
  for (size_t pos = NextCharBoundary(mStr, 0); pos <= mStr.size();)
  {
    IRECT r = mRECT;
    const float d = std::fabs(x - (start + g.MeasureText(mText, std::string_view(mStr).substr(0, pos), r)));
    if (d < bestDistance)
    {
      bestDistance = d;
      best = pos;
    }
    if (pos == mStr.size())
      break;
    pos = NextCharBoundary(mStr, pos);
  }
  return best;
}

void ITextEntryControl::OnMouseDown(float x, float, const IMouseMod& mod)
{
  if (!IsOpen() || !GetUI())
    return;
  // A click moves the cursor to the nearest boundary; with Shift held it extends the selection
  // from the anchor.
  MoveCursor(PositionAt(*GetUI(), x), mod.S);
  SetDirty(false);
}

void ITextEntryControl::Draw(IGraphics& g)
{
  if (!IsOpen())
    return;
  g.FillRect(mText.mTextEntryBGColor, mRECT);
  const float start = TextStartX(g);
  auto xAt = [&](size_t pos) {
    IRECT r = mRECT;
    return start + g.MeasureText(mText, std::string_view(mStr).substr(0, pos), r);
  };
  if (HasSelection())
    g.FillRect(kSelectionColor, IRECT(xAt(std::min(mCursor, mAnchor)), mRECT.T + 1.f, xAt(std::max(mCursor, mAnchor)),
                                      mRECT.B - 1.f));
  IText drawn = mText;
  drawn.mFGColor = mText.mTextEntryFGColor;
  // The text is always drawn near-aligned from TextStartX, so it lines up with the prefix widths
  // that xAt uses for the selection and the cursor.
  drawn.mAlign = EAlign::Near;
  g.DrawText(drawn, mStr, IRECT(start, mRECT.T, mRECT.R + 1000.f, mRECT.B));
  const float cursorX = xAt(mCursor);
  g.DrawLine(mText.mTextEntryFGColor, cursorX, mRECT.T + 2.f, cursorX, mRECT.B - 2.f, 1.f);
}
