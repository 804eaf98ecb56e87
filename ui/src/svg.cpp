#include "ui/src/svg.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

namespace ui {

struct SvgDocument::Handle {
  RsvgHandle* rsvg = nullptr;
  // The last sizes the document was drawn at, the most recent first: an icon drawn again (its
  // row shown anew, a session opened again) is copied from here rather than drawn by librsvg
  // once more. An icon is drawn at a size or two; a picture resized through many sizes keeps
  // only the last few.
  struct Raster {
    int width, height;
    cairo_surface_t* surface;
  };
  static constexpr std::size_t kRastersKept = 4;
  std::mutex mutex;
  std::vector<Raster> rasters;
  ~Handle() {
    for (const Raster& r : rasters) cairo_surface_destroy(r.surface);
    if (rsvg != nullptr) g_object_unref(rsvg);
  }
};

SvgDocument::~SvgDocument() = default;

std::expected<std::shared_ptr<SvgDocument>, std::string> SvgDocument::parse(
    std::span<const uint8_t> bytes) {
  GError* error = nullptr;
  RsvgHandle* rsvg = rsvg_handle_new_from_data(bytes.data(), bytes.size(), &error);
  if (rsvg == nullptr) {
    std::string message = error != nullptr ? error->message : "unknown error";
    if (error != nullptr) g_error_free(error);
    return std::unexpected("the SVG could not be read: " + message);
  }
  std::shared_ptr<SvgDocument> doc(new SvgDocument());
  doc->handle_ = std::make_unique<Handle>();
  doc->handle_->rsvg = rsvg;
  return doc;
}

std::expected<std::shared_ptr<SvgDocument>, std::string> SvgDocument::load(
    const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected("the SVG file " + path + " could not be opened");
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  return parse(bytes);
}

namespace {

// A new surface holding the pixels of `raster`, for a caller that sets its own device scale.
cairo_surface_t* copy_of(cairo_surface_t* raster) {
  const int width = cairo_image_surface_get_width(raster);
  const int height = cairo_image_surface_get_height(raster);
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_surface_flush(copy);
  const int stride = cairo_image_surface_get_stride(raster);
  if (stride == cairo_image_surface_get_stride(copy))
    std::memcpy(cairo_image_surface_get_data(copy), cairo_image_surface_get_data(raster),
                std::size_t(stride) * std::size_t(height));
  cairo_surface_mark_dirty(copy);
  return copy;
}

}  // namespace

cairo_surface_t* SvgDocument::rasterize(int width, int height) const {
  if (width <= 0 || height <= 0) return nullptr;
  const std::lock_guard lock(handle_->mutex);
  std::vector<Handle::Raster>& kept = handle_->rasters;
  auto at = std::find_if(kept.begin(), kept.end(), [&](const Handle::Raster& r) {
    return r.width == width && r.height == height;
  });
  if (at == kept.end()) {
    if (kept.size() == Handle::kRastersKept) {
      cairo_surface_destroy(kept.back().surface);
      kept.pop_back();
    }
    kept.insert(kept.begin(), Handle::Raster{width, height, draw(width, height)});
  } else {
    std::rotate(kept.begin(), at, at + 1);
  }
  return copy_of(kept.front().surface);
}

cairo_surface_t* SvgDocument::draw(int width, int height) const {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  RsvgRectangle viewport{0, 0, double(width), double(height)};
  GError* error = nullptr;
  if (!rsvg_handle_render_document(handle_->rsvg, cr, &viewport, &error)) {
    if (error != nullptr) g_error_free(error);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

}  // namespace ui
