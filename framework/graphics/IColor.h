// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A colour as alpha, red, green, blue, each 0 to 255.

struct IColor
{
  int A = 255;
  int R = 0;
  int G = 0;
  int B = 0;

  constexpr IColor() = default;
  constexpr IColor(int a, int r, int g, int b) : A(a), R(r), G(g), B(b) {}
  constexpr bool operator==(const IColor&) const = default;
  constexpr bool Transparent() const { return A <= 0; }
  // The same colour with its alpha multiplied by a (0..1), for fades and hover tints.
  constexpr IColor WithOpacity(float a) const { return {static_cast<int>(static_cast<float>(A) * a), R, G, B}; }
};

inline constexpr IColor COLOR_TRANSPARENT{0, 0, 0, 0};
inline constexpr IColor COLOR_BLACK{255, 0, 0, 0};
inline constexpr IColor COLOR_WHITE{255, 255, 255, 255};
inline constexpr IColor COLOR_GRAY{255, 127, 127, 127};
inline constexpr IColor COLOR_LIGHT_GRAY{255, 240, 240, 240};
inline constexpr IColor COLOR_MID_GRAY{255, 200, 200, 200};
inline constexpr IColor COLOR_DARK_GRAY{255, 70, 70, 70};
inline constexpr IColor COLOR_BLUE{255, 0, 0, 255};
inline constexpr IColor COLOR_RED{255, 255, 0, 0};
inline constexpr IColor COLOR_TRANSLUCENT_BLACK{100, 0, 0, 0};
