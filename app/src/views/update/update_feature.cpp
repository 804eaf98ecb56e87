/*
 * Takes an update from the check to the installer, keeping its progress in the tracker and in the
 * status the views draw. Checks and downloads run in workers that post back on the frame's sender,
 * each started with a generation number; apply_update_message takes in their answers. When an
 * answer calls for an install, it only sets install_pending, which finish_update_install later
 * consumes.
 */
#include "app/src/views/update/update_feature.h"

#include <unistd.h>

#include <chrono>

#include "app/src/update/update_download.h"
#include "app/src/update/update_install.h"
#include "app/src/work/update_workers.h"
#include "platform/src/env.h"
#include "ui/src/app.h"

namespace app {

namespace {

// 1601-01-01 to 1970-01-01 in 100 ns units.
constexpr std::int64_t kUnixEpochTicks = 116'444'736'000'000'000;

// Counts 100 ns ticks since 1601: the Unix epoch itself gives kUnixEpochTicks, and one second
// later gives 10,000,000 more.
std::int64_t ticks_now() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100 +
         kUnixEpochTicks;
}

std::optional<std::string> launch_helper(const InstallPlan& plan, ui::App& app) {
  // The helper is given this process's id and must have started before the app quits; if it fails
  // to start, the app stays open and the error is returned.
  auto helper = start_update_helper(plan, ::getpid());
  if (!helper) return helper.error();
  app.quit();
  return std::nullopt;
}

void install_now(UpdatesState& u, UpdatesFrame& f, ui::App& app) {
  // Taking the plan out lets it be launched once. After a failed launch none is left, so trying
  // again from Error downloads anew.
  auto plan = std::exchange(u.tracker.plan, std::nullopt);
  if (!plan) return;
  UpdateStatus& status = f.status;
  status.status = UpdateState::Installing;
  status.progress.reset();
  f.asks.redraw = true;
  // Both branches give a temporary, which the const reference keeps alive until the function ends.
  const UpdateLauncher& launch = u.launch ? u.launch : UpdateLauncher(launch_helper);
  if (auto error = launch(*plan, app)) {
    status.status = UpdateState::Error;
    status.error = std::move(*error);
  }
}

// The refusals come before the status is touched, so a refused download leaves it as it was.
std::optional<std::string> start_download(UpdatesState& u, UpdatesFrame& f) {
  UpdateStatus& status = f.status;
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
  // A banner dismissed earlier may thus show again when this download is ready or fails.
  status.dismissed = false;
  f.asks.redraw = true;
  start_update_install(f.sender, *folder / *version, *package, *u.tracker.install_kind,
                       u.tracker.release->version, u.tracker.generation);
  return std::nullopt;
}

}  // namespace

void check_for_updates(UpdatesState& u, UpdatesFrame& f, const std::optional<std::string>& url,
                       bool quiet) {
  const auto generation = begin_update_check(u.tracker, f.status, quiet);
  if (!generation) return;
  f.asks.redraw = true;
  start_update_check(f.sender, update_feed_url(url), u.keys, *generation, quiet);
}

void daily_update_check(UpdatesState& u, UpdatesFrame& f, bool setting_on) {
  const bool automation = platform::get_env("KVO_DESKTOP_AUTOMATION").has_value();
  const bool feed_set = trimmed_or_none(platform::get_env("KVO_DESKTOP_UPDATE_FEED")).has_value();
  if (!take_daily_check(u.tracker, f.status, setting_on, automation, feed_set, ticks_now())) return;
  check_for_updates(u, f, std::nullopt, true);
}

std::optional<std::string> install_update(UpdatesState& u, UpdatesFrame& f, ui::App& app) {
  switch (f.status.status) {
    case UpdateState::Downloading:
    case UpdateState::Installing: return std::nullopt;
    // A launch that fails is told through the status, not through the returned text.
    case UpdateState::Ready: install_now(u, f, app); return std::nullopt;
    default: return start_download(u, f);
  }
}

void finish_update_install(UpdatesState& u, UpdatesFrame& f, ui::App& app) {
  // The flag is cleared before the install runs, so one finished download is launched at most
  // once.
  if (std::exchange(u.install_pending, false)) install_now(u, f, app);
}

void apply_update_message(UpdatesState& u, UpdatesFrame& f, message::Update& m, bool busy) {
  if (apply_update_event(u.tracker, f.status, std::move(m.event), busy) ==
      UpdateFollowUp::InstallNow)
    u.install_pending = true;
  f.asks.redraw = true;
}

}  // namespace app
