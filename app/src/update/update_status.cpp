/*
 * Moves the update record through its states: a check is begun and numbered, the worker's answer
 * comes back as an event, and the event changes the record only if its number and the present
 * state still allow it. The tracker holds what the record does not show, the release found and the
 * plan to install, and both are changed together here. The texts and the verdict on a release are
 * worked out from the arguments and the application's own version, without the tracker.
 */
#include "app/src/update/update_status.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/src/update/update_install.h"
#include "app/src/values/app_version.h"
#include "platform/src/folders.h"

namespace app {

namespace {

// The file the installer leaves beside the executable it installed.
constexpr std::string_view kInstallerMarker = "installed-by-setup";
// 24 × 3600 seconds × 10,000,000 units a second.
constexpr std::int64_t kOneDay = 864'000'000'000;  // in 100 ns units

// While one of these states holds, a check may neither start nor write its answer, or the download
// and its plan would lose their record.
bool busy_with_a_package(const UpdateStatus& s) {
  return s.status == UpdateState::Downloading || s.status == UpdateState::Ready ||
         s.status == UpdateState::Installing;
}

std::string version_or_mark(const UpdateStatus& s) { return s.version.value_or("?"); }

// Takes a check's answer. One stamped 1 is dropped once a second check has raised the generation
// to 2, so a slow early answer can't overwrite a later one.
void apply(UpdateTracker& tracker, UpdateStatus& status, UpdateChecked& checked) {
  if (checked.generation != tracker.generation || busy_with_a_package(status)) return;
  if (!checked.result) {
    if (checked.quiet) {
      std::fprintf(stderr, "update check: %s\n", checked.result.error().c_str());
      // What an earlier check found still holds; a record that knew nothing yet now knows the
      // check failed, and says why rather than that none ran.
      if (status.status != UpdateState::Idle && status.status != UpdateState::Error) return;
    }
    // Starting from a fresh record drops the version, notes and address of an earlier find, which
    // would otherwise stand beside the error.
    status = initial_update_state();
    status.status = UpdateState::Error;
    status.error = checked.result.error();
    return;
  }
  if (!tracker.install_kind) tracker.install_kind = detect_install_kind();
  // The record is filled before the release is moved into the tracker below; the other order would
  // read a moved-from release.
  status = status_from_release(kAppVersion, *checked.result, *tracker.install_kind,
                               update_architecture());
  if (status.status == UpdateState::Available)
    tracker.release = std::move(*checked.result);
  else
    tracker.release.reset();
}

}  // namespace

// Resets of the record start here, so the running version is filled in each time.
UpdateStatus initial_update_state() {
  UpdateStatus s;
  s.current = std::string(kAppVersion);
  return s;
}

// The switch has no default, so a compiler that checks enumerations can point out a new state
// without a text. A download with no progress yet reads as 0%.
std::string update_status_text(const UpdateStatus& s) {
  switch (s.status) {
    case UpdateState::Idle: return "Not checked yet";
    case UpdateState::Checking: return "Checking…";
    case UpdateState::UpToDate: return "Up to date";
    case UpdateState::Available: return "Version " + version_or_mark(s) + " available";
    case UpdateState::Downloading:
      return "Downloading version " + version_or_mark(s) + "… " +
             std::to_string(s.progress.value_or(0)) + "%";
    case UpdateState::Ready:
      return "Version " + version_or_mark(s) + " is ready: restart to finish";
    case UpdateState::Installing: return "Installing version " + version_or_mark(s) + "…";
    case UpdateState::Error: return s.error.value_or("Check failed");
  }
  return "";
}

InstallKind detect_install_kind() { return install_kind_of(platform::find_current_executable()); }

InstallKind install_kind_of(const std::expected<std::filesystem::path, std::string>& exe) {
  if (!exe) return CannotUpdate{"Cannot tell where this app is: " + exe.error()};
  const std::filesystem::path folder = exe->parent_path();
  // A bare file name has an empty parent, and the marker would then be looked for in the working
  // directory.
  if (folder.empty()) return CannotUpdate{"Cannot tell where this app is"};
  std::error_code ec;
  // With the error code given, a folder that can't be looked at doesn't throw; it counts as having
  // no marker.
  if (std::filesystem::is_regular_file(folder / kInstallerMarker, ec))
    return InstalledCopy{exe->string()};
  return CannotUpdate{std::string(kManualInstallReason)};
}

// Anything but the two ARM names, a failed uname included, is taken as "x64".
std::string update_architecture() {
  utsname name{};
  if (uname(&name) != 0) return "x64";
  const std::string_view machine = name.machine;
  if (machine == "aarch64" || machine == "arm64") return "arm64";
  return "x64";
}

UpdateStatus status_from_release(std::string_view current, const FeedRelease& release,
                                 const InstallKind& kind, std::string_view arch) {
  UpdateStatus s = initial_update_state();
  s.current = std::string(current);
  s.version = release.version;
  const auto newest = parse_version(release.version);
  const auto running = parse_version(current);
  // With 1.2.3 running, releases 1.2.3 and 1.2.2 both end here and 1.3.0 goes on. A version that
  // doesn't parse on either side also ends here, so no update is offered on a text that can't be
  // compared.
  if (!newest || !running || !(*running < *newest)) {
    s.status = UpdateState::UpToDate;
    return s;
  }
  s.status = UpdateState::Available;
  s.notes = release.notes;
  s.url = release.page.value_or(std::string(kUpdateDownloadPage));
  // On this system the installer is a setup program for Linux.
  const bool installed = std::holds_alternative<InstalledCopy>(kind);
  // The release stays "available" even when nothing fits; `installable` and the reason in `manual`
  // then tell the user to act by hand.
  const bool fits = installed && fitting_package(release, arch) != nullptr;
  s.installable = fits;
  if (!fits)
    s.manual = installed ? "This release has no package for this computer."
                         : std::get<CannotUpdate>(kind).reason;
  return s;
}

std::optional<std::uint64_t> begin_update_check(UpdateTracker& tracker, UpdateStatus& status,
                                                bool quiet) {
  // This comes before the generation is raised: raising it during a download would make that
  // download's own answers stale.
  if (busy_with_a_package(status)) return std::nullopt;
  // Quiet checks count too, so the answer of any check begun earlier is dropped.
  ++tracker.generation;
  if (!quiet) {
    status = initial_update_state();
    status.status = UpdateState::Checking;
  }
  return tracker.generation;
}

// The time is noted when the check is granted, not when it succeeds, so a failed check also uses
// up its day. A refusal leaves the time alone. The first call has no earlier time to wait for, and
// exactly one day later is enough.
bool take_daily_check(UpdateTracker& tracker, const UpdateStatus& status, bool check_updates,
                      bool automation, bool feed_set, std::int64_t now) {
  if (automation && !feed_set) return false;
  if (!check_updates || status.status == UpdateState::Checking) return false;
  if (tracker.last_automatic_check &&
      (now < *tracker.last_automatic_check || now - *tracker.last_automatic_check < kOneDay))
    return false;
  tracker.last_automatic_check = now;
  return true;
}

UpdateFollowUp apply_update_event(UpdateTracker& tracker, UpdateStatus& status, UpdateEvent event,
                                  bool busy) {
  if (auto* checked = std::get_if<UpdateChecked>(&event)) {
    apply(tracker, status, *checked);
  } else if (auto* progress = std::get_if<UpdateProgress>(&event)) {
    // A percentage that arrives after the download has ended or failed must not bring progress
    // back into the record.
    if (progress->generation == tracker.generation && status.status == UpdateState::Downloading)
      status.progress = progress->percent;
  } else if (auto* done = std::get_if<UpdateDownloaded>(&event)) {
    if (done->generation != tracker.generation) return UpdateFollowUp::None;
    // The plan is stored before the answer, since InstallNow tells the caller to install the plan
    // kept in the tracker. When a turn is running the record becomes Ready instead and the plan
    // waits there.
    tracker.plan = std::move(done->plan);
    status.progress.reset();
    if (!busy) return UpdateFollowUp::InstallNow;
    status.status = UpdateState::Ready;
    status.dismissed = false;
  } else if (auto* failed = std::get_if<UpdateFailed>(&event)) {
    if (failed->generation != tracker.generation) return UpdateFollowUp::None;
    status.status = UpdateState::Error;
    status.error = std::move(failed->error);
    status.progress.reset();
    status.dismissed = false;
  } else if (auto* install = std::get_if<UpdateInstallFailed>(&event)) {
    // This event carries no generation, so the state alone decides: news of an old failure must
    // not wipe out a check or a package under way.
    if (busy_with_a_package(status) || status.status == UpdateState::Checking)
      return UpdateFollowUp::None;
    status = initial_update_state();
    status.status = UpdateState::Error;
    status.version = install->version;
    status.error = "The update to version " + install->version +
                   " could not be installed. Its log: " + install->log;
  }
  return UpdateFollowUp::None;
}

}  // namespace app
