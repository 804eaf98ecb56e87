#pragma once
// The one task on the UI thread that drains the application-message channel and applies each
// message to the root, in the order sent.
#include "app/src/messages/app_message.h"
#include "ui/src/app.h"
#include "ui/src/entity.h"

#include <chrono>
#include <functional>

namespace app {

struct Root;

// Handles one message on the root and reports one that held the UI thread over 50 ms; whether
// it may have changed what the window shows.
bool handle_app_message_timed(Root& root, AppMessage message);
// The slow-message line for a handling that took `elapsed`, or none within the limit.
std::optional<std::string> slow_message_line(std::string_view name,
                                             std::chrono::nanoseconds elapsed);

// Runs until every sender is gone, or until the root is released.
ui::Task run_app_message_loop(ui::App& app, AppMessageReceiver receiver, ui::WeakEntity<Root> root,
                              ui::WindowHandle window);

}  // namespace app
