#include "app/src/wiring/app_message_loop.h"

#include "app/src/core/automation.h"
#include "app/src/core/engine_outage.h"
#include "app/src/core/handle_app_message.h"
#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "app/src/core/unseen_turn_reads.h"
#include "app/src/devtools/cdp.h"
#include "app/src/dictation/dictation_run.h"
#include "app/src/update/updates_state.h"
#include "app/src/views/browser/browser_root.h"
#include "app/src/views/composer/dictation_commands.h"
#include "app/src/views/header/window_observers.h"
#include "app/src/views/update/update_commands.h"
#include "ui/src/keystroke.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <utility>

namespace app {

namespace {

constexpr double kSlowMessageMs = 50;

}  // namespace

std::optional<std::string> slow_message_line(std::string_view name,
                                             std::chrono::nanoseconds elapsed) {
  const double ms = std::max<double>(static_cast<double>(elapsed.count()), 0) / 1e6;
  if (!(ms > kSlowMessageMs)) return std::nullopt;
  return fmt::format("slow: {} held the UI thread {:.0f} ms", name, ms);
}

namespace {

// `name` makes the message's name, only for a message that was slow.
template <class Name, class F>
void timed(Name&& name, F&& handle) {
  const auto start = std::chrono::steady_clock::now();
  handle();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // Named only when slow: naming cost a share of each event's road.
  if (!(elapsed > std::chrono::duration<double, std::milli>(kSlowMessageMs))) return;
  if (auto line = slow_message_line(name(), elapsed)) std::fputs((*line + "\n").c_str(), stderr);
}

void show_asked_notice(Root& r, ui::Context<Root>& cx) {
  const bool error = std::exchange(r.view.notice_to_show_is_error, false);
  if (auto text = std::exchange(r.view.notice_to_show, std::nullopt))
    error ? show_error_notice(r, std::move(*text), cx) : show_notice(r, std::move(*text), cx);
  cx.notify();
}

// An automation command runs in the window, as a click would; with the window gone its slot is
// dropped unanswered.
bool deliver_automation(ui::App& app, const ui::WeakEntity<Root>& root, ui::WindowHandle window,
                        message::Automation automation) {
  auto delivered = window.update(app, [&](ui::Window& w, ui::App& app) {
    return root
        .update(app,
                [&](Root& r, ui::Context<Root>& cx) {
                  timed([] { return std::string("Automation"); },
                        [&] { run_automation(r, automation, w, cx); });
                  show_asked_notice(r, cx);
                })
        .has_value();
  });
  return delivered ? *delivered : !root.released();
}

}  // namespace

bool handle_app_message_timed(Root& root, AppMessage message) {
  // An engine event the stream decoded keeps what names it until it is known whether it was
  // slow: naming every event took a share of the stream's road.
  const auto* event = get_if<message::Event>(&message);
  message::Event kept;
  std::string name;
  if (event && event->decoded)
    kept.decoded = event->decoded;
  else
    name = app_message_name(message);
  bool changed = true;
  timed([&] { return kept.decoded ? app_message_name(AppMessage(kept)) : name; },
        [&] {
          changed = handle_app_message(root, std::move(message));
          sync_browser_to_active_session(root);
          // Tabs changed anywhere reach the DevTools clients that discover targets.
          emit_target_events(root);
        });
  return changed;
}

ui::Task run_app_message_loop(ui::App& app, AppMessageReceiver receiver, ui::WeakEntity<Root> root,
                              ui::WindowHandle window) {
  return app.receive(std::move(receiver), [root, window](AppMessage message, ui::App& app) {
    if (auto* shortcut = get_if<message::PageShortcut>(&message)) {
      const auto keystroke = ui::parse_keystroke(shortcut->keystroke);
      if (!keystroke) return true;
      (void)window.update(app, [&](ui::Window& w, ui::App&) { w.dispatch_keystroke(*keystroke); });
      return true;
    }
    if (auto* automation = get_if<message::Automation>(&message))
      return deliver_automation(app, root, window, std::move(*automation));
    auto handled = root.update(app, [&](Root& r, ui::Context<Root>& cx) {
      const bool changed = handle_app_message_timed(r, std::move(message));
      keep_engine_events_wait(r, cx);
      keep_unseen_turn_read(r, cx);
      // An answer that changed nothing draws nothing, unless something waits to be shown.
      if (!changed && !r.updates->install_pending && !r.dictation->for_composer &&
          !r.view.notice_to_show)
        return;
      finish_update_install(r, cx.app());
      put_waiting_dictation(r, cx.app());
      show_asked_notice(r, cx);
      keep_ticker_pace(r, cx);
    });
    return handled.has_value();
  });
}

}  // namespace app
