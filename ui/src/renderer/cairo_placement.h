#pragma once
// Where a cairo context's scene pixels land on the image it draws on, for the painters that read
// or write an image's pixels themselves: only an ARGB32 image, reached from the scene by a scale
// and a move alone (no turn, no device scale).

#include <optional>

#include "ui/src/geometry.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace ui {

struct ImagePlacement {
  cairo_surface_t* image = nullptr;  // the context's group target
  double scale_x = 1, scale_y = 1, x0 = 0, y0 = 0;
  // The image's pixel coordinates of a point of the scene.
  double x(double v) const { return scale_x * v + x0; }
  double y(double v) const { return scale_y * v + y0; }
};

std::optional<ImagePlacement> image_placement(cairo_t* cr);

// A box's edges in the image's pixels, and the pixels it may reach: those it covers and one
// more on each side. None when it stands too far off for whole pixels to count it.
struct BoxPixels {
  double left = 0, top = 0, right = 0, bottom = 0;
  int x = 0, y = 0, width = 0, height = 0;
};
std::optional<BoxPixels> box_pixels(const ImagePlacement& place, const Bounds& box);

}  // namespace ui
