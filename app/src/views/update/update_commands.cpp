/*
 * Runs the update handlers on behalf of the root. A timer tick, a command, an overlay event or a
 * worker's message reaches a handler that sees only the updates' state and a short-lived frame;
 * run_and_carry_out then does what the handler asked of the window. Installs and checks asked for
 * in the overlay go through the command dispatch, so they take the same path as commands. A
 * finished download needs two steps: handle_message notes it, and finish_update_install, called
 * afterwards, launches it.
 */
#include "app/src/views/update/update_commands.h"

#include <chrono>

#include "app/src/core/feature_frame.h"
#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/update/updates_state.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "app/src/views/update/update_feature.h"
#include "app/src/work/update_workers.h"
#include "ui/src/ui.h"

namespace app {

namespace {

constexpr auto kFirstCheck = std::chrono::seconds(15);
// The pace of the timer, not of the checks: a tick only asks whether the daily check is due.
constexpr auto kCheckEvery = std::chrono::seconds(3600);

// Runs one of the updates' handlers in the root's frame, then does what it asked of the window.
template <typename Handler>
decltype(auto) in_updates_frame(Root& root, Handler&& handler) {
  // The frame refers into the root's model and starts with fresh asks, so it serves one call and
  // must not outlive it.
  UpdatesFrame frame{root.model.update, root.sender};
  return run_and_carry_out(root, *root.updates, frame, std::forward<Handler>(handler));
}

}  // namespace

void check_for_updates(Root& root, const std::optional<std::string>& override_url, bool quiet) {
  in_updates_frame(root, [&](UpdatesState& u, UpdatesFrame& f) {
    check_for_updates(u, f, override_url, quiet);
  });
}

void daily_update_check(Root& root) {
  const bool setting_on = root.model.settings.check_updates;
  in_updates_frame(root,
                   [&](UpdatesState& u, UpdatesFrame& f) { daily_update_check(u, f, setting_on); });
}

void start_update_checks(Root& root, ui::Context<Root>& cx) {
  start_update_housekeeping(root.sender);
  // The callback returns the delay to the next tick: 15 s before the first, then 3600 s each time.
  root.updates->timer = cx.repeat(kFirstCheck, [](Root& r, ui::Context<Root>& c) {
    daily_update_check(r);
    c.notify();
    return std::optional<ui::Duration>(kCheckEvery);
  });
}

std::optional<std::string> install_update(Root& root, ui::App& app) {
  return in_updates_frame(
      root, [&](UpdatesState& u, UpdatesFrame& f) { return install_update(u, f, app); });
}

// Does nothing unless a message left an install pending; handle_message has no ui::App to quit
// with, so the launch waits for this step.
void finish_update_install(Root& root, ui::App& app) {
  in_updates_frame(root,
                   [&](UpdatesState& u, UpdatesFrame& f) { finish_update_install(u, f, app); });
}

bool can_check_for_updates(const UpdateStatus& status) {
  switch (status.status) {
    case UpdateState::Idle:
    case UpdateState::UpToDate:
    case UpdateState::Available:
    case UpdateState::Error: return true;
    default: return false;
  }
}

void run_update_action(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  const UpdateStatus& status = root.model.update;
  // Ready goes to the install even when `installable` is false; the release page is the fallback
  // for the other states.
  if (status.installable || status.status == UpdateState::Ready) {
    const json::Value answer = dispatch_command(root, command::InstallUpdate{}, window, cx);
    if (auto error = result_error(answer)) show_notice(root, "Could not update: " + *error, cx);
    refresh_state(root);
    cx.notify();
  } else if (status.url) {
    cx.app().open_url(*status.url);
  }
}

UpdatesShown updates_shown(const Root& root) {
  return {root.model.update, root.updates->tracker.release.has_value()};
}

void on_updates_event(Root& root, const UpdatesEvent& event, ui::Window& window,
                      ui::Context<Root>& cx) {
  struct Visit : RootEventVisit {
    // Closed directly, not as a command, then refreshed.
    void operator()(const UpdatesDismissed&) const {
      (void)close_overlay(root, Overlay::Updates);
      refresh_state(root);
      cx.notify();
    }
    void operator()(const UpdateActionPressed&) const { run_update_action(root, window, cx); }
    void operator()(const UpdateCheckPressed&) const {
      run_root_command(root, command::CheckForUpdates{std::nullopt}, window, cx);
    }
  };
  std::visit(Visit{root, window, cx}, event);
}

json::Value run_command(CommandFrame& f, command::CheckForUpdates& c) {
  check_for_updates(f.root, c.source, false);
  f.cx.notify();
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::InstallUpdate&) {
  // No error also covers a download or an install already under way, so a second request answers
  // ok.
  auto error = install_update(f.root, f.cx.app());
  f.cx.notify();
  return error ? error_result(std::move(*error)) : ok_result();
}

json::Value run_command(CommandFrame& f, command::DismissUpdateBanner&) {
  // Hides the banner of an available, failed or ready update; starting a download clears the flag
  // again.
  f.root.model.update.dismissed = true;
  f.root.dirty = true;
  f.cx.notify();
  return ok_result();
}

void handle_message(Root& root, message::Update& m) {
  const bool busy = !root.model.busy_sessions.empty();
  in_updates_frame(root,
                   [&](UpdatesState& u, UpdatesFrame& f) { apply_update_message(u, f, m, busy); });
}

}  // namespace app
