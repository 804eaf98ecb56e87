/*
 * Gives a cairo image surface a single owner that can be moved but not copied, and builds PNG
 * reading, PNG writing and pixel comparison on it. An empty or moved-from image holds a null
 * surface, which the size and pixel readers treat as 0 by 0. Comparison goes through those
 * readers, so it sees pixels in one form whether the surface has an alpha channel or not.
 */
#include "ui/src/renderer/cairo_image.h"

#include <cairo.h>
#include <fmt/format.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace ui {

CairoImage::CairoImage(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}

CairoImage CairoImage::unfilled(int width, int height) {
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  // cairo gives a stride of -1 for a width it cannot hold; such sizes go to the plain constructor,
  // so no buffer is allocated for them.
  if (width <= 0 || height <= 0 || stride <= 0) return CairoImage(width, height);
  auto pixels = std::make_unique_for_overwrite<unsigned char[]>(std::size_t(stride) * height);
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(pixels.get(), CAIRO_FORMAT_ARGB32, width, height, stride);
  // The surface owns its pixels from here, and lets go of them when it is destroyed.
  static cairo_user_data_key_t kPixels;
  // Until both calls succeed `pixels` still owns the buffer: on failure the surface is destroyed
  // first and the buffer is freed on return. Releasing it earlier would leak it here, and not
  // releasing it after success would free it twice.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(surface, &kPixels, pixels.get(), [](void* data) {
        std::default_delete<unsigned char[]>()(static_cast<unsigned char*>(data));
      }) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return CairoImage(width, height);
  }
  (void)pixels.release();
  CairoImage image;
  image.surface_ = surface;
  return image;
}

CairoImage CairoImage::adopt(cairo_surface_t* surface) {
  CairoImage image;
  image.surface_ = surface;
  return image;
}

CairoImage::~CairoImage() {
  if (surface_ != nullptr) cairo_surface_destroy(surface_);
}

CairoImage::CairoImage(CairoImage&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)) {}

CairoImage& CairoImage::operator=(CairoImage&& other) noexcept {
  // Without this test a self-move would destroy the surface and then keep the dead pointer.
  if (this != &other) {
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
    surface_ = std::exchange(other.surface_, nullptr);
  }
  return *this;
}

int CairoImage::width() const { return surface_ ? cairo_image_surface_get_width(surface_) : 0; }
int CairoImage::height() const { return surface_ ? cairo_image_surface_get_height(surface_) : 0; }

uint32_t CairoImage::pixel(int x, int y) const {
  if (surface_ == nullptr || x < 0 || y < 0 || x >= width() || y >= height()) return 0;
  // Drawing cairo still holds back must reach memory before the pixels are read directly.
  cairo_surface_flush(surface_);
  const unsigned char* row =
      cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
  uint32_t value = reinterpret_cast<const uint32_t*>(row)[x];
  // The top byte of an RGB24 pixel is unused and may hold anything, so it is set to opaque;
  // otherwise equal pictures in the two formats could differ in alpha.
  if (cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_RGB24) value |= 0xff000000u;
  return value;
}

std::expected<CairoImage, std::string> CairoImage::load_png(const std::string& path) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  // On failure cairo returns an error surface rather than null, so the status is what tells.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return std::unexpected("the picture " + path + " could not be read");
  }
  CairoImage image;
  image.surface_ = surface;
  return image;
}

std::expected<void, std::string> CairoImage::write_png(const std::string& path) const {
  if (surface_ == nullptr) return std::unexpected(std::string("there is no frame to write"));
  // Each write has an unfinished file of its own, so that writers of one path at once (threads,
  // or copies of a program side by side) never rename or overwrite one another's.
  static std::atomic<std::uint64_t> writes = 0;
  // For "a.png" in process 41 the first name is "a.png.41.0.tmp": the process id parts programs,
  // the counter parts threads.
  const std::string temporary = fmt::format("{}.{}.{}.tmp", path, getpid(), writes++);
  if (cairo_surface_write_to_png(surface_, temporary.c_str()) != CAIRO_STATUS_SUCCESS) {
    std::remove(temporary.c_str());
    return std::unexpected("the frame could not be written to " + path);
  }
  // Until this succeeds, a file already at `path` stays as it was.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return std::unexpected("the frame could not be written to " + path);
  }
  return {};
}

ImageDiff compare_images(const CairoImage& a, const CairoImage& b, int tolerance) {
  ImageDiff diff;
  diff.same_size = a.surface() && b.surface() && a.width() == b.width() && a.height() == b.height();
  // The counts stay 0 here, so they mean nothing unless `same_size` is true.
  if (!diff.same_size) return diff;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      uint32_t p = a.pixel(x, y), q = b.pixel(x, y);
      int worst = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        worst = std::max(worst, std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff)));
      }
      diff.max_delta = std::max(diff.max_delta, worst);
      // A pixel counts once, by its worst channel, alpha included. 0xff102030 against 0xff122030
      // is off by 2: counted at tolerance 1, not at 2, while `max_delta` is 2 either way.
      if (worst > tolerance) ++diff.differing_pixels;
    }
  }
  return diff;
}

}  // namespace ui
