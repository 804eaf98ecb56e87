#pragma once
// The queued form of a user message: while a turn runs, messages sent behind it show without
// their buttons, and the oldest of them carries "Send now", which hands them all to the agent.
#include "app/src/model/app_model.h"
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

#include <optional>
#include <string_view>
#include <vector>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

bool is_queued_message(const AppModel& model, std::string_view message_id);
// "Send now" under the oldest queued message; none under any other message.
std::optional<ui::AnyElement> render_send_now(Root& root, std::string_view message_id,
                                              ui::Context<Root>& cx, const ViewColors& colors);

// What a user row adds under its bubble for the queue: "Send now" for the oldest queued one.
std::vector<ui::AnyElement> queued_row_extras(Root& root, const TranscriptMessage& message,
                                              ui::Context<Root>& cx, const ViewColors& colors);

}  // namespace app
