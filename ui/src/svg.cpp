#include "ui/src/svg.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace ui {

struct SvgDocument::Handle {
  RsvgHandle* rsvg = nullptr;
  ~Handle() {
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

cairo_surface_t* SvgDocument::rasterize(int width, int height) const {
  if (width <= 0 || height <= 0) return nullptr;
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
