#pragma once
// The root render's part of the frame timing: the start of each frame is marked (recording while
// the active session runs a turn), and an invisible element at the end of the tree measures the
// frame when it is painted.
#include "ui/src/element.h"

namespace app {

struct Root;

// At the start of the root render; also moves the frame on for what is made once per frame.
void begin_frame_timing(Root& root);
// The last child of the root element.
ui::AnyElement frame_timing_probe(Root& root);

}  // namespace app
