#pragma once
// A box's solid border painted straight into the pixels of an image. cairo scan-converts the
// whole ring for every paint, row after row of a tall card for its one-pixel sides, while only
// its corners are curved. Here a corner is a small mask of cairo's own coverage, worked out once
// for its radius, width and place within a device pixel and laid on wherever such a corner
// comes; a side is one column (or row) of that coverage laid along it; and each is laid on as
// cairo lays an opaque fill, so the pixels are those cairo would paint. What cairo paints by
// other roads (a translucent colour, a ring of straight sides alone, corners that meet), and a
// corner too large to keep, is left to it.

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "ui/src/geometry.h"

typedef struct _cairo cairo_t;

namespace ui {

struct Quad;

class RingPaint {
 public:
  // Paints the border of `q` on `cr`'s target when it is one this can paint: solid, of one
  // width all round, on an image under no transform but a scale, and under no clip but whole
  // device pixels, `visible` being what the clips leave of it in the scene's pixels. Otherwise
  // paints nothing and returns false.
  bool paint(cairo_t* cr, const Quad& q, const Bounds& visible);

 private:
  // A corner (0 top left, then clockwise) or a side (4 top, then clockwise) by which one it is,
  // its radius and the border's width in 256ths of a device pixel, and where the box's edges
  // fall within their pixels (in 256ths).
  using Key = std::tuple<int, int, int, int, int>;
  // How much cairo's fill of the border covers each pixel: a corner's pixels, or those of one
  // column across a top or bottom side (one row across a left or right one).
  struct Mask {
    int width = 0, height = 0;
    std::vector<uint8_t> coverage;  // row after row
  };
  const Mask& mask(const Key& key);

  std::map<Key, Mask> masks_;
  std::size_t mask_bytes_ = 0;
};

}  // namespace ui
