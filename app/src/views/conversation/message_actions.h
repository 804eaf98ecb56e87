#pragma once
// The small buttons under one of the person's own messages: fork the session at that message (a
// branch) and rewind it to just before it (a turning-back arrow). A prompt still waiting in the
// queue has neither.
#include "app/src/model/transcript.h"
#include "app/src/views/window_colors.h"
#include "ui/src/div.h"

#include <vector>

namespace ui {
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// The row of buttons, or nothing for a queued prompt.
std::vector<ui::AnyElement> user_message_actions(Root& root, const TranscriptMessage& message,
                                                 ui::Context<Root>& cx, const WindowColors& colors);

}  // namespace app
