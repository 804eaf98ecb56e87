#pragma once
// A rendered frame held as a cairo image surface (ARGB32, premultiplied), its PNG form, and the
// comparison screenshot tests make against a reference picture.

#include <cstddef>
#include <expected>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace ui {

class CairoImage {
 public:
  CairoImage() = default;
  // Cleared to transparent.
  CairoImage(int width, int height);
  // Its pixels left as the memory had them, for a caller that paints every one.
  static CairoImage unfilled(int width, int height);
  // Owns the reference to `surface` it is given.
  static CairoImage adopt(cairo_surface_t* surface);
  ~CairoImage();
  CairoImage(CairoImage&& other) noexcept;
  CairoImage& operator=(CairoImage&& other) noexcept;
  CairoImage(const CairoImage&) = delete;
  CairoImage& operator=(const CairoImage&) = delete;

  static std::expected<CairoImage, std::string> load_png(const std::string& path);
  // Written whole to a temporary file beside `path`, then renamed over it.
  std::expected<void, std::string> write_png(const std::string& path) const;

  cairo_surface_t* surface() const { return surface_; }
  int width() const;
  int height() const;
  // The pixel at (x, y) as 0xAARRGGBB, premultiplied.
  uint32_t pixel(int x, int y) const;

 private:
  cairo_surface_t* surface_ = nullptr;
};

struct ImageDiff {
  bool same_size = false;
  size_t differing_pixels = 0;  // pixels with some channel off by more than the tolerance
  int max_delta = 0;            // the largest difference of one channel
  bool matches(size_t allowed_pixels = 0) const {
    return same_size && differing_pixels <= allowed_pixels;
  }
};

ImageDiff compare_images(const CairoImage& a, const CairoImage& b, int tolerance);

}  // namespace ui
