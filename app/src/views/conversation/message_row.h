#pragma once
// One stored message of the transcript: the person's as a bubble on the right, the agent's as
// plain paragraphs across the column.
#include "app/src/model/transcript.h"
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

#include <optional>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// None for a message with nothing to show.
std::optional<ui::AnyElement> render_message_row(Root& root, const TranscriptMessage& message,
                                                 ui::Window& window, ui::Context<Root>& cx,
                                                 const ViewColors& colors);

}  // namespace app
