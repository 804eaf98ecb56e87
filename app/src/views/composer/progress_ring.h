#pragma once
// A small circular gauge: a thin full circle as its track and, over it, an arc from the top
// clockwise for a fraction. The composer shows the context in use with it.
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

#include <vector>

namespace app {

// The n + 1 points of an arc of `fraction` of a turn around (cx, cy) at radius r, from the top
// clockwise on screen (y grows downwards).
std::vector<ui::Point> progress_ring_points(float fraction, int n, float cx, float cy, float r);

// A 16 × 16 canvas: the track in the muted line colour, the arc in the accent colour, or the
// danger colour from 80 percent on.
ui::AnyElement progress_ring(float percent, const ViewColors& c);

}  // namespace app
