#pragma once

// The font configuration the text system loads at start: the system's fonts plus aliases that
// send the family names the views ask for to faces installed on this machine.

#include "ui/src/text_measurer.h"

#include <string_view>
#include <vector>

typedef struct _FcConfig FcConfig;

namespace ui {

// The alias rules, as fontconfig XML.
std::string_view font_aliases_xml();

// A fontconfig configuration with the system's fonts and our aliases, or null when fontconfig
// cannot be initialised. The caller owns the reference (FcConfigDestroy).
FcConfig* load_font_config();

// Makes the UI thread's text system (`TextSystem::shared()`) on a thread of its own, called first
// thing at start-up: fontconfig reads its configuration and caches, the text libraries open where
// the program opens them on first call (ui/src/text_libraries.h), and each of `faces` (the style
// of a run; its length is not read) is loaded and its letters measured, while the window opens
// rather than in the first frame's layout. The UI thread's first use waits for what is left.
void prepare_text_in_background(std::vector<TextRun> faces);
// Waits until that text system is ready. A process that ends before its first frame (a window
// that could not open) calls it first: neither a copy of the process forked then nor the
// libraries' own clean-up at exit may run while the preparing thread is at work.
void wait_for_prepared_text();

}  // namespace ui
