#pragma once
// Frames that much of the next frame changed, kept a while with what each of their tiles
// showed, so that a view shown again (a session selected again, an overlay closed) takes the
// pixels it showed then rather than being painted again.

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
  static constexpr std::size_t kFrames = 3;
  static constexpr std::size_t kBytes = std::size_t(48) << 20;

  // The image of a frame (fingerprinted by `tiles`) that changes much of the last frame (`last`,
  // fingerprinted by `last_tiles`), both over the same background, where `paint` is what
  // painting over the last frame would paint. The tiles a kept frame shows as this one does are
  // taken from it: the kept frame's own image is painted over when that copies less, else the
  // last frame's, its tiles that change kept first. `paint` keeps the rectangles that reach a
  // tile no frame shows. The last frame (or what of it changes) is kept, with `last_tiles`
  // (moved from). None, leaving all as it was, when either frame holds a picture (painted
  // whole, never in parts) or they differ in size.
  CairoImage start(const SceneTiles& tiles, cairo_surface_t* last, SceneTiles& last_tiles,
                   Rgba background, std::vector<PixelRect>& paint);
  KeptFrames() = default;
  // Leaves its images to the kept frames made next.
  ~KeptFrames();
  KeptFrames(const KeptFrames&) = delete;
  KeptFrames& operator=(const KeptFrames&) = delete;
  std::size_t size() const { return frames_.size(); }

 private:
  struct Frame {
    CairoImage image;
    // What its tiles showed; held for as long as the frame is, as shaped text is named in the
    // prints by its address.
    SceneTiles tiles;
    std::vector<char> valid;  // by tile: whether the image holds the frame's pixels there
    Rgba background;
    std::size_t bytes = 0;
    // Whether this frame shows tile `t` as the prints `now` do.
    bool shows(std::size_t t, const std::vector<uint64_t>& now) const {
      return valid[t] && tiles.whole_prints()[t] == now[t];
    }
  };
  // An image to paint a frame of that size into, its pixels as the memory had them: a kept
  // frame's let go, when it has that size, for its memory is already the process's.
  CairoImage image(int width, int height);
  void keep(Frame frame);

  std::deque<Frame> frames_;  // the most recently kept first
  std::size_t bytes_ = 0;
  CairoImage spare_;
};

}  // namespace ui
