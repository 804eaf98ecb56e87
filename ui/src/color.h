/*
 * Defines the colour value the styles use and several ways to build one: packed hex integers,
 * separate floats, hue-based values and hex text. The text parser packs its digits and hands them
 * to the integer builders, so channel order is decided there. Because channels are stored
 * unmultiplied, compositing weights them by alpha and then divides the result by the combined
 * alpha.
 */
#pragma once
// Colours as straight (not premultiplied) RGBA floats in 0..1.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ui {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;

  constexpr bool operator==(const Rgba&) const = default;
  constexpr bool transparent() const { return a <= 0; }
  constexpr Rgba opacity(float k) const { return {r, g, b, a * k}; }
  constexpr Rgba with_alpha(float alpha) const { return {r, g, b, alpha}; }

  // Straight-alpha "over" compositing of `top` onto this colour.
  constexpr Rgba blend(Rgba top) const {
    float out_a = top.a + a * (1 - top.a);
    // Guards the division below when both colours are fully transparent. Half-opaque white over
    // opaque black gives out_a = 0.5 + 1 * 0.5 = 1 and channels of 0.5.
    if (out_a <= 0) return {};
    auto mix = [&](float t, float s) { return (t * top.a + s * a * (1 - top.a)) / out_a; };
    return {mix(top.r, r), mix(top.g, g), mix(top.b, b), out_a};
  }
};

// 0xRRGGBB, opaque.
constexpr Rgba rgb(uint32_t hex) {
  return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f, 1.0f};
}

// 0xRRGGBBAA.
constexpr Rgba rgba(uint32_t hex) {
  return {((hex >> 24) & 0xff) / 255.0f, ((hex >> 16) & 0xff) / 255.0f,
          ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f};
}

constexpr Rgba rgba(float r, float g, float b, float a) { return {r, g, b, a}; }

// Hue in 0..1 (a full turn), saturation, lightness and alpha in 0..1.
inline Rgba hsla(float h, float s, float l, float a) {
  // Wraps any hue into one turn, so -0.25 becomes 0.75 and 1 becomes 0.
  h = h - std::floor(h);
  float c = (1 - std::fabs(2 * l - 1)) * s;
  float hp = h * 6;
  float x = c * (1 - std::fabs(std::fmod(hp, 2.0f) - 1));
  float r = 0, g = 0, b = 0;
  if (hp < 1) {
    r = c;
    g = x;
  } else if (hp < 2) {
    r = x;
    g = c;
  } else if (hp < 3) {
    g = c;
    b = x;
  } else if (hp < 4) {
    g = x;
    b = c;
  } else if (hp < 5) {
    r = x;
    b = c;
  } else {
    r = c;
    b = x;
  }
  // Lifts the channels to the wanted lightness. With h 0.5, s 1, l 0.5: hp is 3, c and x are 1, m
  // is 0, giving cyan.
  float m = l - c / 2;
  return {std::clamp(r + m, 0.0f, 1.0f), std::clamp(g + m, 0.0f, 1.0f),
          std::clamp(b + m, 0.0f, 1.0f), a};
}

// Parses "#rgb", "#rrggbb" or "#rrggbbaa" (the '#' optional); false on anything else.
inline bool parse_hex_color(const char* text, Rgba& out) {
  if (!text) return false;
  if (*text == '#') ++text;
  uint32_t v = 0;
  int n = 0;
  for (const char* p = text; *p; ++p, ++n) {
    char ch = *p;
    int d = ch >= '0' && ch <= '9'   ? ch - '0'
            : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
            : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                     : -1;
    // A ninth digit is refused before it is added, so v cannot overflow.
    if (d < 0 || n >= 8) return false;
    v = v * 16 + uint32_t(d);
  }
  if (n == 3) {
    uint32_t r = (v >> 8) & 0xf, g = (v >> 4) & 0xf, b = v & 0xf;
    // Times 17 doubles a hex digit: 0xa becomes 0xaa, so "#fa0" reads as 0xffaa00.
    out = rgb((r * 17) << 16 | (g * 17) << 8 | (b * 17));
  } else if (n == 6) {
    out = rgb(v);
  } else if (n == 8) {
    out = rgba(v);
  } else {
    // out keeps its old value on failure.
    return false;
  }
  return true;
}

constexpr Rgba black() { return {0, 0, 0, 1}; }
constexpr Rgba white() { return {1, 1, 1, 1}; }
constexpr Rgba transparent_black() { return {0, 0, 0, 0}; }

}  // namespace ui
