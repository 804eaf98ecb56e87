#pragma once
// The stop button of whatever runs: an icon button holding the small square that means stop.
#include "app/src/views/controls.h"

#include <string>

namespace app {

// `look`'s button with a 10 px square of `square` and `square_radius` corners at its centre; the
// caller adds its fill and its press.
ui::Div stop_button(std::string id, const IconButtonLook& look, ui::Rgba square,
                    float square_radius);
// The stop of a running task or subagent, `size` square with `radius` corners: a red square on
// the faint overlay, the fill reddening under the pointer.
ui::Div danger_stop_button(std::string id, float size, float radius, const ViewColors& c);

}  // namespace app
