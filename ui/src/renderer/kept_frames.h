#pragma once
// Frames that much of the next frame changed, kept a while with what each of their tiles
// showed, so that a view shown again (a session selected again, an overlay closed) starts from
// the pixels it showed then rather than being painted again.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "ui/src/color.h"
#include "ui/src/renderer/cairo_image.h"
#include "ui/src/renderer/scene_tiles.h"

namespace ui {

// Copies the pixels of `r` from one image surface to another of the same size.
void copy_rect(cairo_surface_t* from, cairo_surface_t* to, const PixelRect& r);

class KeptFrames {
 public:
  static constexpr std::size_t kFrames = 4;
  static constexpr std::size_t kBytes = std::size_t(48) << 20;

  // The image of a frame (fingerprinted by `tiles`) that changes much of the last frame (`last`,
  // fingerprinted by `last_tiles`), both over the same background, where `paint` is what
  // painting over the last frame would paint. It starts from the kept frame that shows the most
  // of it, when that is more than the last frame shows, else from memory of its own; the tiles
  // it does not show are copied from the last frame, and `paint` keeps the rectangles that reach
  // a tile neither shows. The last frame is kept, with `last_tiles` (moved from). None, leaving
  // all as it was, when either frame holds a picture (painted whole, never in parts).
  CairoImage start(const SceneTiles& tiles, cairo_surface_t* last, SceneTiles& last_tiles,
                   Rgba background, std::vector<PixelRect>& paint);
  std::size_t size() const { return frames_.size(); }

 private:
  struct Frame {
    CairoImage image;
    // What its tiles showed; held for as long as the frame is, as shaped text is named in the
    // prints by its address.
    SceneTiles tiles;
    Rgba background;
    std::size_t bytes = 0;
  };
  // An image to paint a frame of that size into, its pixels as the memory had them: a kept
  // frame's let go, when it has that size, for its memory is already the process's.
  CairoImage image(int width, int height);

  std::deque<Frame> frames_;  // the most recently kept first
  std::size_t bytes_ = 0;
  CairoImage spare_;
};

}  // namespace ui
