#include "app/src/views/update/update_commands.h"

#include <chrono>

#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/update/updates_state.h"
#include "app/src/views/update/update_feature.h"
#include "app/src/work/update_workers.h"
#include "ui/src/ui.h"

namespace app {

namespace {

constexpr auto kFirstCheck = std::chrono::seconds(15);
constexpr auto kCheckEvery = std::chrono::seconds(3600);

UpdatesFrame updates_frame(Root& root) { return {root.model.update, root.dirty, root.sender}; }

}  // namespace

void check_for_updates(Root& root, const std::optional<std::string>& override_url, bool quiet) {
  UpdatesFrame f = updates_frame(root);
  check_for_updates(*root.updates, f, override_url, quiet);
}

void daily_update_check(Root& root) {
  UpdatesFrame f = updates_frame(root);
  daily_update_check(*root.updates, f, root.model.settings.check_updates);
}

void start_update_checks(Root& root, ui::Context<Root>& cx) {
  start_update_housekeeping(root.sender);
  root.updates->timer = cx.repeat(kFirstCheck, [](Root& r, ui::Context<Root>& c) {
    daily_update_check(r);
    c.notify();
    return std::optional<ui::Duration>(kCheckEvery);
  });
}

std::optional<std::string> install_update(Root& root, ui::App& app) {
  UpdatesFrame f = updates_frame(root);
  return install_update(*root.updates, f, app);
}

void finish_update_install(Root& root, ui::App& app) {
  UpdatesFrame f = updates_frame(root);
  finish_update_install(*root.updates, f, app);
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
  if (status.installable || status.status == UpdateState::Ready) {
    const json::Value answer = dispatch_command(root, command::InstallUpdate{}, window, cx);
    if (auto error = result_error(answer)) show_notice(root, "Could not update: " + *error, cx);
    refresh_state(root);
    cx.notify();
  } else if (status.url) {
    cx.app().open_url(*status.url);
  }
}

json::Value run_command(CommandFrame& f, command::CheckForUpdates& c) {
  check_for_updates(f.root, c.source, false);
  f.cx.notify();
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::InstallUpdate&) {
  auto error = install_update(f.root, f.cx.app());
  f.cx.notify();
  return error ? error_result(std::move(*error)) : ok_result();
}

json::Value run_command(CommandFrame& f, command::DismissUpdateBanner&) {
  f.root.model.update.dismissed = true;
  f.root.dirty = true;
  f.cx.notify();
  return ok_result();
}

void handle_message(Root& root, message::Update& m) {
  UpdatesFrame f = updates_frame(root);
  apply_update_message(*root.updates, f, m, !root.model.busy_sessions.empty());
}

}  // namespace app
