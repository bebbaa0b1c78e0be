// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A rectangle in points at scale 1, origin top left: left, top, right, bottom.

#include <algorithm>
#include <cmath>

struct IRECT
{
  float L = 0.f;
  float T = 0.f;
  float R = 0.f;
  float B = 0.f;

  constexpr IRECT() = default;
  constexpr IRECT(float l, float t, float r, float b) : L(l), T(t), R(r), B(b) {}
  // A rectangle of the given size with its top-left corner at (x, y).
  static constexpr IRECT MakeXYWH(float x, float y, float w, float h) { return {x, y, x + w, y + h}; }

  constexpr float W() const { return R - L; }
  constexpr float H() const { return B - T; }
  constexpr float MW() const { return 0.5f * (L + R); }
  constexpr float MH() const { return 0.5f * (T + B); }
  constexpr float Area() const { return W() * H(); }
  constexpr bool Empty() const { return !(R > L && B > T); }

  constexpr bool operator==(const IRECT&) const = default;

  // Left and top edges inclusive, right and bottom exclusive, so neighbours never share a point.
  constexpr bool Contains(float x, float y) const { return x >= L && x < R && y >= T && y < B; }
  constexpr bool Contains(const IRECT& r) const { return r.L >= L && r.R <= R && r.T >= T && r.B <= B; }
  constexpr bool Intersects(const IRECT& r) const { return !Empty() && !r.Empty() && r.L < R && r.R > L && r.T < B && r.B > T; }

  IRECT Intersect(const IRECT& r) const
  {
    const IRECT i{std::max(L, r.L), std::max(T, r.T), std::min(R, r.R), std::min(B, r.B)};
    return i.Empty() ? IRECT{} : i;
  }
  IRECT Union(const IRECT& r) const
  {
    if (Empty())
      return r;
    if (r.Empty())
      return *this;
    return {std::min(L, r.L), std::min(T, r.T), std::max(R, r.R), std::max(B, r.B)};
  }
  // Grown on every side by amount (shrunk for a negative amount).
  constexpr IRECT GetPadded(float amount) const { return {L - amount, T - amount, R + amount, B + amount}; }
  constexpr IRECT GetPadded(float l, float t, float r, float b) const { return {L + l, T + t, R + r, B + b}; }
  constexpr IRECT GetTranslated(float x, float y) const { return {L + x, T + y, R + x, B + y}; }
  constexpr IRECT GetScaled(float s) const { return {L * s, T * s, R * s, B * s}; }
  // Widths and heights from the corners and sides.
  constexpr IRECT GetFromTLHC(float w, float h) const { return {L, T, L + w, T + h}; }
  constexpr IRECT GetFromBRHC(float w, float h) const { return {R - w, B - h, R, B}; }
  constexpr IRECT GetFromTop(float h) const { return {L, T, R, T + h}; }
  constexpr IRECT GetFromBottom(float h) const { return {L, B - h, R, B}; }
  constexpr IRECT GetReducedFromTop(float h) const { return {L, T + h, R, B}; }
  constexpr IRECT GetReducedFromBottom(float h) const { return {L, T, R, B - h}; }
  // A w by h rectangle with the same centre.
  constexpr IRECT GetCentredInside(float w, float h) const
  {
    return {MW() - 0.5f * w, MH() - 0.5f * h, MW() + 0.5f * w, MH() + 0.5f * h};
  }
  // The largest centred square inside.
  constexpr IRECT GetCentredSquare() const { return GetCentredInside(std::min(W(), H()), std::min(W(), H())); }
  // Part idx of n equal parts laid out left to right (horizontal) or top to bottom.
  constexpr IRECT SubRect(int idx, int n, bool horizontal) const
  {
    if (horizontal)
    {
      const float w = W() / static_cast<float>(n);
      return {L + w * static_cast<float>(idx), T, L + w * static_cast<float>(idx + 1), B};
    }
    const float h = H() / static_cast<float>(n);
    return {L, T + h * static_cast<float>(idx), R, T + h * static_cast<float>(idx + 1)};
  }
  // Whole pixels covering the rectangle.
  IRECT GetOutsidePixelAligned() const { return {std::floor(L), std::floor(T), std::ceil(R), std::ceil(B)}; }
};
