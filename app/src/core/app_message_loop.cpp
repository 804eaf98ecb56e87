/*
 * Receives the application's messages and applies each to the root, writing a line to stderr for
 * one that held the UI thread too long. A page's shortcut is replayed as a keystroke in the window
 * without touching the root. Other handled messages run inside one root update, which then shows a
 * waiting notice and asks for a repaint.
 */
#include "app/src/core/app_message_loop.h"

#include "app/src/core/handle_app_message.h"
#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "ui/src/keystroke.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>

namespace app {

namespace {

constexpr double kSlowMessageMs = 50;

}  // namespace

std::optional<std::string> slow_message_line(std::string_view name,
                                             std::chrono::nanoseconds elapsed) {
  // A negative duration counts as 0, and the limit itself is not slow: 50,000,000 ns gives no
  // line, 51,000,000 ns reports 51 ms.
  const double ms = std::max<double>(static_cast<double>(elapsed.count()), 0) / 1e6;
  if (!(ms > kSlowMessageMs)) return std::nullopt;
  return fmt::format("slow: {} held the UI thread {:.0f} ms", name, ms);
}

void handle_app_message_timed(Root& root, AppMessage message) {
  const auto start = std::chrono::steady_clock::now();
  // Taken first, because the next call moves the message away.
  const std::string name = app_message_name(message);
  handle_app_message(root, std::move(message));
  if (auto line = slow_message_line(name, std::chrono::steady_clock::now() - start))
    std::fputs((*line + "\n").c_str(), stderr);
}

ui::Task run_app_message_loop(ui::App& app, AppMessageReceiver receiver, ui::WeakEntity<Root> root,
                              ui::WindowHandle window) {
  return app.receive(std::move(receiver), [root, window](AppMessage message, ui::App& app) {
    if (auto* shortcut = std::get_if<message::PageShortcut>(&message)) {
      const auto keystroke = ui::parse_keystroke(shortcut->keystroke);
      if (!keystroke) return true;
      (void)window.update(app, [&](ui::Window& w, ui::App&) { w.dispatch_keystroke(*keystroke); });
      return true;
    }
    // Pages of the built-in browser are made by its host, which this window does not run.
    if (std::holds_alternative<message::MakeWeb>(message)) return !root.released();
    auto handled = root.update(app, [&](Root& r, ui::Context<Root>& cx) {
      handle_app_message_timed(r, std::move(message));
      // The exchange empties the slot, so a later message does not show the same notice again.
      if (auto text = std::exchange(r.view.notice_to_show, std::nullopt))
        show_notice(r, std::move(*text), cx);
      cx.notify();
    });
    return handled.has_value();
  });
}

}  // namespace app
