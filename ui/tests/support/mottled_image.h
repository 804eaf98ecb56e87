#pragma once
// Images the renderer's painters are checked on byte for byte.

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace uitest {

// An image whose every pixel differs from its neighbours, so that a blend rounded another way
// shows.
inline cairo_surface_t* mottled(int width, int height) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  uint32_t seed = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const uint32_t pixel = 0xff000000u | (seed >> 8);
      std::memcpy(data + y * stride + x * 4, &pixel, 4);
    }
  cairo_surface_mark_dirty(s);
  return s;
}

// The pixels of `a` that are not those of `b`, two images of one size.
inline int differing_pixels(cairo_surface_t* a, cairo_surface_t* b) {
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  const int width = cairo_image_surface_get_width(a), height = cairo_image_surface_get_height(a);
  int count = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      count += std::memcmp(
                   cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a) + x * 4,
                   cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b) + x * 4,
                   4) != 0;
  return count;
}

inline std::vector<uint8_t> pixels(cairo_surface_t* s) {
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  return {data, data + std::size_t(cairo_image_surface_get_stride(s)) *
                           std::size_t(cairo_image_surface_get_height(s))};
}

}  // namespace uitest
