#include "app/src/views/update/update_commands.h"

#include <unistd.h>

#include <chrono>

#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/update/update_download.h"
#include "app/src/update/update_install.h"
#include "app/src/update/updates_state.h"
#include "app/src/work/update_workers.h"
#include "platform/src/env.h"
#include "ui/src/ui.h"

namespace app {

namespace {

constexpr auto kFirstCheck = std::chrono::seconds(15);
constexpr auto kCheckEvery = std::chrono::seconds(3600);
// 1601-01-01 to 1970-01-01 in 100 ns units.
constexpr std::int64_t kUnixEpochTicks = 116'444'736'000'000'000;

std::int64_t ticks_now() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100 +
         kUnixEpochTicks;
}

std::optional<std::string> launch_helper(const InstallPlan& plan, ui::App& app) {
  auto helper = start_update_helper(plan, ::getpid());
  if (!helper) return helper.error();
  app.quit();
  return std::nullopt;
}

void install_now(Root& root, ui::App& app) {
  UpdatesState& u = *root.updates;
  auto plan = std::exchange(u.tracker.plan, std::nullopt);
  if (!plan) return;
  UpdateStatus& status = root.model.update;
  status.status = UpdateState::Installing;
  status.progress.reset();
  root.dirty = true;
  const UpdateLauncher& launch = u.launch ? u.launch : UpdateLauncher(launch_helper);
  if (auto error = launch(*plan, app)) {
    status.status = UpdateState::Error;
    status.error = std::move(*error);
  }
}

std::optional<std::string> start_download(Root& root) {
  UpdatesState& u = *root.updates;
  UpdateStatus& status = root.model.update;
  if (!u.tracker.release) return "No update to install: check for updates first";
  if (status.manual) return *status.manual;
  if (!u.tracker.install_kind) u.tracker.install_kind = detect_install_kind();
  const FeedPackage* package = fitting_package(*u.tracker.release, update_architecture());
  if (package == nullptr) return "This release has no package for this computer";
  const auto folder = update_download_folder();
  const auto version = version_folder_name(u.tracker.release->version);
  if (!folder || !version) return "Cannot tell where to download the update";
  ++u.tracker.generation;
  status.status = UpdateState::Downloading;
  status.progress = 0;
  status.error.reset();
  status.dismissed = false;
  root.dirty = true;
  start_update_install(root.sender, *folder / *version, *package, *u.tracker.install_kind,
                       u.tracker.release->version, u.tracker.generation);
  return std::nullopt;
}

}  // namespace

void check_for_updates(Root& root, const std::optional<std::string>& override_url, bool quiet) {
  UpdatesState& u = *root.updates;
  const auto generation = begin_update_check(u.tracker, root.model.update, quiet);
  if (!generation) return;
  root.dirty = true;
  start_update_check(root.sender, update_feed_url(override_url), u.keys, *generation, quiet);
}

void daily_update_check(Root& root) {
  const bool automation = platform::get_env("KVO_DESKTOP_AUTOMATION").has_value();
  const bool feed_set = trimmed_or_none(platform::get_env("KVO_DESKTOP_UPDATE_FEED")).has_value();
  if (!take_daily_check(root.updates->tracker, root.model.update, root.model.settings.check_updates,
                        automation, feed_set, ticks_now()))
    return;
  check_for_updates(root, std::nullopt, true);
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
  switch (root.model.update.status) {
    case UpdateState::Downloading:
    case UpdateState::Installing: return std::nullopt;
    case UpdateState::Ready: install_now(root, app); return std::nullopt;
    default: return start_download(root);
  }
}

void finish_update_install(Root& root, ui::App& app) {
  if (std::exchange(root.updates->install_pending, false)) install_now(root, app);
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
  const bool busy = !root.model.busy_sessions.empty();
  if (apply_update_event(root.updates->tracker, root.model.update, std::move(m.event), busy) ==
      UpdateFollowUp::InstallNow)
    root.updates->install_pending = true;
  root.dirty = true;
}

}  // namespace app
