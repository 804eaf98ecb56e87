#pragma once
// The style runs of one piece of a styled text: a paragraph laid out in pieces gives each piece
// the runs that cover its byte range, cut to it.
#include "ui/src/text_measurer.h"

#include <cstddef>
#include <vector>

namespace app {

// The runs lie end to end from byte 0; a run that only touches the range is left out.
std::vector<ui::TextRun> runs_in_range(const std::vector<ui::TextRun>& runs, std::size_t start,
                                       std::size_t end);

}  // namespace app
