#pragma once
// Rounded backgrounds painted once, alone, and laid on wherever the same background comes again.
// cairo scan-converts a rounded box anew for every paint, tens of microseconds for a message's
// bubble, and a scrolled list paints each bubble and card again, cut by the band that comes into
// view: then no pixels painted before can be copied, since the band holds only a part of the box.
// A background is a solid colour laid through its coverage, so painting it on clear pixels and
// laying that over the target makes the pixels cairo's own fill makes, but for a step of rounding
// at its edge (cairo blends its coverage in with one rounding, this with two). Every paint of a
// box it keeps goes through it, so a box cut by a band makes there the pixels it makes whole.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace ui {

struct Quad;

class BoxSprites {
 public:
  BoxSprites() = default;
  BoxSprites(const BoxSprites&) = delete;
  BoxSprites& operator=(const BoxSprites&) = delete;
  ~BoxSprites();

  // Paints the background of `q` on `cr` when it is one kept here: a rounded box of one solid
  // colour, on an image under no transform but a scale and a move, with cairo set to paint over.
  // Otherwise paints nothing and returns false.
  bool paint_background(cairo_t* cr, const Quad& q, uint64_t frame);

  // Drops what the last `frames` frames did not use.
  void evict_unused(uint64_t frame, uint64_t frames);

 private:
  struct Sprite {
    cairo_surface_t* surface = nullptr;
    std::size_t bytes = 0;
    uint64_t used = 0;
  };
  void clear();

  std::unordered_map<std::string, Sprite> sprites_;
  std::size_t bytes_ = 0;
};

}  // namespace ui
