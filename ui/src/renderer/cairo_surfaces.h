#pragma once
// What is costly to make again each frame, kept as cairo surfaces: blurred shadow masks, icons
// rasterised at a size and resampled at a place's fraction of a device pixel, pictures in
// cairo's premultiplied form. The threads that paint strips of one frame share them, so they
// are looked up and made under a lock; a surface is only let go between frames, when no strip
// is being painted, so one handed out stays valid while the paint that asked for it runs.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "ui/src/scene.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace ui {

class ImageStore;
class IconSet;
class TextPaint;

// A surface kept, the last frame that used it, and what it was made from.
struct CachedSurface {
  cairo_surface_t* surface = nullptr;
  uint64_t used = 0;
  const void* identity = nullptr;
};

class CairoSurfaces {
 public:
  // `text` holds the lock an icon's rasterisation takes beside other painting threads.
  CairoSurfaces(ImageStore* images, IconSet* icons, TextPaint& text);
  ~CairoSurfaces();
  CairoSurfaces(const CairoSurfaces&) = delete;
  CairoSurfaces& operator=(const CairoSurfaces&) = delete;

  // The frame a paint counts as using the surfaces in, and whether other threads paint beside
  // it.
  struct Use {
    uint64_t frame = 0;
    bool beside_others = false;
  };
  // Draws the primitive in logical pixels; `scale` is the device pixels per logical pixel that
  // `cr` already applies.
  void paint(cairo_t* cr, float scale, const scene::Shadow& s, const Use& use);
  void paint(cairo_t* cr, float scale, const scene::Image& s, const Use& use);
  void paint(cairo_t* cr, float scale, const scene::Svg& s, const Use& use);

  // What neither this frame nor the one before used is let go. Icons are small and a scrolled
  // list shows the same few again in each band that comes into view, so they are kept longer.
  // Only while no strip is being painted.
  void evict_unused(uint64_t frame);

 private:
  using Cache = std::unordered_map<std::string, CachedSurface>;

  bool paint_placed_icon(cairo_t* cr, cairo_surface_t* raster, const void* doc, int w, int h,
                         const Use& use);

  ImageStore* images_;
  IconSet* icons_;
  TextPaint& text_;
  std::mutex mutex_;  // guards the caches below, and the icon set's parsed documents
  Cache shadows_, svgs_, pictures_;
  // Icons as they are shown at a place's fraction of a device pixel, already resampled there.
  Cache placed_icons_;
};

}  // namespace ui
