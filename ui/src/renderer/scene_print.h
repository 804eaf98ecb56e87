#pragma once
// Fingerprints of what scene primitives draw, for telling frames apart tile by tile.

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "ui/src/scene.h"

namespace ui {

// A running 64-bit fingerprint (FNV-1a over whole words).
struct Print {
  uint64_t h = 1469598103934665603ull;
  void add(uint64_t v) { h = (h ^ v) * 1099511628211ull; }
  void add(float f) { add(uint64_t(std::bit_cast<uint32_t>(f))); }
  // Two floats as one word.
  void add(float a, float b) {
    add((uint64_t(std::bit_cast<uint32_t>(a)) << 32) | std::bit_cast<uint32_t>(b));
  }
  void add(double d) { add(std::bit_cast<uint64_t>(d)); }
  void add(Pixels p) { add(p.f()); }
  void add(Rgba c) {
    add(c.r, c.g);
    add(c.b, c.a);
  }
  // Eight bytes at a time, the last few as a word of their own.
  void add(std::string_view s) {
    add(uint64_t(s.size()));
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
      uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      add(w);
    }
    if (i == s.size()) return;
    uint64_t w = 0;
    std::memcpy(&w, s.data() + i, s.size() - i);
    add(w);
  }
  void add(const void* p) { add(uint64_t(reinterpret_cast<uintptr_t>(p))); }
};

// Whether a coordinate moves exactly: a whole number of 1/1024 pixels (as text metrics and
// layout give) within 8192 pixels of the window's corner, so that the renderer's sums of two
// of them are exact and the same sums over content moved by whole device pixels are the sums
// before it moved, moved.
bool steady(float v);

// Where a drawing primitive stands: the point its positions are taken from when it is
// fingerprinted as content that may move.
Point place_of(const scene::Primitive& primitive);

struct ShapePrinter {
  uint64_t frame_nonce = 0;  // pictures are read from a store that may change them under an id
  std::vector<std::shared_ptr<const void>>* held = nullptr;  // keeps named text alive

  // What a drawing primitive draws, its positions taken from (`ox`, `oy`); `moves_exactly` is
  // cleared when one of its coordinates is not steady.
  uint64_t print(const scene::Primitive& primitive, double ox, double oy,
                 bool& moves_exactly) const;
  // A clip's place, size and corners, its position taken from (`ox`, `oy`).
  uint64_t clip(const scene::PushClip& clip, double ox, double oy, bool& moves_exactly) const;
};

}  // namespace ui
