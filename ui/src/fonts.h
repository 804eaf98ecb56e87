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

}  // namespace ui
