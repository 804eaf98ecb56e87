#pragma once
// Rasterises a Scene with cairo: onto any cairo context (a window's surface) or into a new
// image for capture. Keeps what is costly to redo each frame (blurred shadow masks, icons at a
// size, pictures converted to cairo's form) and drops what a frame did not use.

#include <memory>

#include "ui/src/color.h"
#include "ui/src/geometry.h"
#include "ui/src/renderer/cairo_image.h"

typedef struct _cairo cairo_t;

namespace ui {

class Scene;
class ImageStore;
class IconSet;

class CairoRenderer {
 public:
  explicit CairoRenderer(ImageStore* images = nullptr, IconSet* icons = nullptr);
  ~CairoRenderer();
  CairoRenderer(const CairoRenderer&) = delete;
  CairoRenderer& operator=(const CairoRenderer&) = delete;

  // Draws the scene in logical pixels; `scale` is the device pixels per logical pixel that
  // `cr` already applies (used to rasterise icons and shadows sharply).
  void render(const Scene& scene, cairo_t* cr, float scale);

  // An image of size × scale device pixels, cleared to `background`, with the scene drawn. Over
  // the last image it made, only the tiles whose content changed are painted again.
  CairoImage render_image(const Scene& scene, Size size, float scale, Rgba background);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui
