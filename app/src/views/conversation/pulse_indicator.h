#pragma once
// A row of dots that fade in and out together while something works: from faint to full and
// back every 1.2 s, on the window's animation clock, for as long as it is drawn.
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

#include <string>

namespace app {

ui::AnyElement render_pulse_indicator(std::string id, const ViewColors& colors);

}  // namespace app
