#pragma once
// SVG documents parsed once and rasterised at a size; the raster's alpha is what a tinted icon
// paints in its colour.

#include <expected>
#include <memory>
#include <span>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace ui {

class SvgDocument {
 public:
  static std::expected<std::shared_ptr<SvgDocument>, std::string> parse(
      std::span<const uint8_t> bytes);
  static std::expected<std::shared_ptr<SvgDocument>, std::string> load(const std::string& path);
  ~SvgDocument();
  SvgDocument(const SvgDocument&) = delete;
  SvgDocument& operator=(const SvgDocument&) = delete;

  // The document drawn to fill width × height device pixels (aspect kept, centred), as a new
  // ARGB32 surface the caller destroys; null when the size is empty.
  cairo_surface_t* rasterize(int width, int height) const;

 private:
  SvgDocument() = default;
  // The document drawn by librsvg at width × height, as a new surface.
  cairo_surface_t* draw(int width, int height) const;
  struct Handle;
  std::unique_ptr<Handle> handle_;
};

}  // namespace ui
