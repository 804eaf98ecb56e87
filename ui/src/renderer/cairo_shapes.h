#pragma once
// Paths and blurs the cairo renderer builds its primitives from.

#include <cstdint>

#include "ui/src/geometry.h"

typedef struct _cairo cairo_t;

namespace ui {

// Radii no larger than half the shorter side, so opposite corners never overlap.
Corners<Pixels> fit_radii(const Bounds& bounds, const Corners<Pixels>& radii);

// Appends a closed rounded rectangle to the current path.
void rounded_rect_path(cairo_t* cr, const Bounds& bounds, const Corners<Pixels>& radii);

// Appends a box's border, to be filled by the even-odd rule: the rounded box, and the box inset
// by each side's width, its corners rounded less by as much.
void ring_path(cairo_t* cr, const Bounds& bounds, const Corners<Pixels>& radii,
               const Edges<Pixels>& widths);

// Three box passes over an A8 buffer approximating a gaussian with this deviation in pixels.
void blur_alpha(uint8_t* data, int width, int height, int stride, float sigma);

}  // namespace ui
