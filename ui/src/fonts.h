#pragma once

// The font configuration the text system loads at start: the system's fonts plus aliases that
// send the family names the views ask for to faces installed on this machine.

#include <string_view>

typedef struct _FcConfig FcConfig;

namespace ui {

// The alias rules, as fontconfig XML.
std::string_view font_aliases_xml();

// A fontconfig configuration with the system's fonts and our aliases, or null when fontconfig
// cannot be initialised. The caller owns the reference (FcConfigDestroy).
FcConfig* load_font_config();

// Loads the text system's font configuration on a thread of its own: called first thing at
// start-up, fontconfig reads its configuration and caches while the window opens, rather than in
// the first frame's first text layout (which waits for it when it has not finished).
void load_font_config_in_background();

}  // namespace ui
