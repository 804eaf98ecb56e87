#pragma once
// The faces a first frame lays its text out in, for the text system to load while the window
// opens (ui/src/fonts.h).
#include "ui/src/text_measurer.h"

#include <vector>

namespace app {

// With the default theme: the intro's faces when the intro plays (it covers the window in its
// first frame), else the window's own text at the default size.
std::vector<ui::TextRun> launch_faces(bool intro);

}  // namespace app
