#pragma once
// The root render's part of the frame timing: the start of each frame is marked (recording while
// the active session runs a turn), and an invisible element at the end of the tree measures the
// frame when it is painted.
#include "ui/src/color.h"
#include "ui/src/element.h"

#include <cstdint>
#include <string>

namespace app {

struct Root;

// At the start of the root render; also moves the frame on for what is made once per frame.
void begin_frame_timing(Root& root);
// "{frames} frames · p95 {ms} ms" with the time to one decimal, shown while the frameTiming
// setting is on.
std::string frame_timing_readout(std::uint64_t frames, double p95);
// The last child of the root element, with the readout while the setting is on.
struct ReadoutColors {
  ui::Rgba background, border, text;
};
ui::AnyElement frame_timing_probe(Root& root, const ReadoutColors& colors);

}  // namespace app
