#pragma once
// The body of a message the person sent: one selectable text per part, the files left to the
// row's file chips.
#include "app/src/model/transcript.h"
#include "ui/src/color.h"
#include "ui/src/element.h"

#include <vector>

namespace app {

// Ids "user-{message id}-{i}" with i the part's position among all parts, files included, in
// the selection group "transcript".
std::vector<ui::AnyElement> user_part_texts(const TranscriptMessage& message, ui::Rgba selection);

}  // namespace app
