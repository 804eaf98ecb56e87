#pragma once
// The body of a message the person sent: one selectable text per part, the files left to the
// row's file chips.
#include "app/src/model/transcript.h"
#include "app/src/text/shown_text.h"
#include "ui/src/color.h"
#include "ui/src/element.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// A person's text is drawn up to this many bytes: laying out the whole of a prompt of megabytes
// held the window for seconds once it was sent. Copy still copies the whole message.
inline constexpr std::size_t kMaxShownUserBytes = 64 * 1024;

// A person's words as drawn: a bidirectional control in them, pasted from anywhere, would turn
// the rest of the line around, so it is written out ("<U+202E>"); a copy takes the words back.
ShownText person_text_shown(std::string_view text);

// The note under a text cut at `kMaxShownUserBytes`, for a text of `bytes`.
std::string user_text_cut_note(std::size_t bytes);

// Ids "user-{message id}-{i}" with i the part's position among all parts, files included, in
// the selection group "transcript"; a text cut short is followed by its note
// ("user-{message id}-{i}-cut").
std::vector<ui::AnyElement> user_part_texts(const TranscriptMessage& message, ui::Rgba selection);

}  // namespace app
