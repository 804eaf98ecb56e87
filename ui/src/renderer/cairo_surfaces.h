#pragma once
// What is costly to make again each frame, kept as cairo surfaces: blurred shadow masks, icons
// rasterised at a size and resampled at a place's fraction of a device pixel, pictures in
// cairo's premultiplied form (an opaque picture read in place, from its own pixels).

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "ui/src/scene.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace ui {

class ImageStore;
class IconSet;

// A surface kept, the last frame that used it, and what it was made from.
struct CachedSurface {
  cairo_surface_t* surface = nullptr;
  uint64_t used = 0;
  const void* identity = nullptr;
  // Held so that no other picture takes its address (and so its identity) while it is kept.
  std::shared_ptr<const void> source;
};

class CairoSurfaces {
 public:
  CairoSurfaces(ImageStore* images, IconSet* icons);
  ~CairoSurfaces();
  CairoSurfaces(const CairoSurfaces&) = delete;
  CairoSurfaces& operator=(const CairoSurfaces&) = delete;

  // Draws the primitive in logical pixels, as part of `frame`; `scale` is the device pixels per
  // logical pixel that `cr` already applies.
  void paint(cairo_t* cr, float scale, const scene::Shadow& s, uint64_t frame);
  void paint(cairo_t* cr, float scale, const scene::Image& s, uint64_t frame);
  void paint(cairo_t* cr, float scale, const scene::Svg& s, uint64_t frame);

  // What neither this frame nor the one before used is let go. Icons are small and a scrolled
  // list shows the same few again in each band that comes into view, so they are kept longer.
  void evict_unused(uint64_t frame);

 private:
  using Cache = std::unordered_map<std::string, CachedSurface>;

  bool paint_placed_icon(cairo_t* cr, cairo_surface_t* raster, const void* doc, int w, int h,
                         uint64_t frame);

  ImageStore* images_;
  IconSet* icons_;
  Cache shadows_, svgs_, pictures_;
  // Icons as they are shown at a place's fraction of a device pixel, already resampled there.
  Cache placed_icons_;
};

}  // namespace ui
