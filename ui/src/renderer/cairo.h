#pragma once
// Rasterises a Scene with cairo: onto any cairo context (a window's surface) or into a new
// image for capture. Keeps what is costly to redo each frame (blurred shadow masks, icons at a
// size, pictures converted to cairo's form) and drops what a frame did not use. A large part of
// an image painted again is cut into strips that a few threads paint at once.

#include <cstddef>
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

  // How render_image cuts what it paints: into at most `threads` strips, the calling thread
  // painting one and threads of the renderer's own the others, each strip of no fewer than
  // `min_pixels` device pixels and `min_rows` rows. Below that handing a strip over costs more
  // than it saves: what the cut runs through is painted twice, text waits for the one thread
  // that may shape it at a time, and a box taller than its strip is scan-converted where a
  // single paint would copy it from the box memo. One thread paints everything on the caller,
  // which is the default.
  struct StripOptions {
    std::size_t threads = 1;
    long long min_pixels = 0;
    int min_rows = 1;
  };
  static constexpr long long kStripPixels = 100000;
  static constexpr int kStripRows = 96;
  void set_strips(StripOptions options);
  StripOptions strips() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui
