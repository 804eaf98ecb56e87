#pragma once
// The record of what the application knows about updates and the rules that move it: a check
// started, a worker's answer applied, the package of a release that fits this computer. The
// root keeps one `UpdateTracker` beside the record; everything here runs on the UI thread and
// only the workers' answers (stamped with the generation they started under) reach it.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/src/model/update_records.h"
#include "app/src/update/feed.h"

namespace app {

inline constexpr std::string_view kUpdateDownloadPage = "https://quelvarine.example/download";
inline constexpr std::string_view kManualInstallReason =
    "This copy wasn't installed with the installer, so it can't update itself. Download the new "
    "version instead.";

// Installed by the setup program (the path of the running executable), or why this copy cannot
// update itself.
struct InstalledCopy {
  std::string executable;
};
struct CannotUpdate {
  std::string reason;
};
using InstallKind = std::variant<InstalledCopy, CannotUpdate>;

// A downloaded and proved package waiting to be installed: the setup program, its digest (the
// helper proves it once more just before running it), the executable to start afterwards, the
// installer's log and the file the helper writes the installer's exit status to.
struct InstallPlan {
  std::string package_path;
  std::string version;
  std::string sha256;  // hexadecimal
  std::string executable;
  std::string log_path;
  std::string status_path;
};

// The answers of the update workers.
struct UpdateChecked {
  std::expected<FeedRelease, std::string> result;
  std::uint64_t generation = 0;
  bool quiet = false;
};
struct UpdateProgress {
  std::uint64_t generation = 0;
  std::uint8_t percent = 0;
};
struct UpdateDownloaded {
  InstallPlan plan;
  std::uint64_t generation = 0;
};
struct UpdateFailed {
  std::string error;
  std::uint64_t generation = 0;
};
// Found at start-up: the helper ran the installer of `version` and it failed.
struct UpdateInstallFailed {
  std::string version;
  std::string log;
};
using UpdateEvent = std::variant<UpdateChecked, UpdateProgress, UpdateDownloaded, UpdateFailed,
                                 UpdateInstallFailed>;

struct UpdateTracker {
  std::optional<FeedRelease> release;  // of the last check that found a newer version
  std::optional<InstallPlan> plan;
  std::optional<InstallKind> install_kind;  // found once, on first need
  std::uint64_t generation = 0;
  std::optional<std::int64_t> last_automatic_check;  // 100 ns units since 1601-01-01 UTC
};

UpdateStatus initial_update_state();
std::string update_status_text(const UpdateStatus& status);

// The kind of this copy: the installer leaves its marker file beside the executable.
InstallKind detect_install_kind();
// The kind of the copy at `executable`, or of one whose place the system did not tell and why.
InstallKind install_kind_of(const std::expected<std::filesystem::path, std::string>& executable);
// This computer's processor as the feed names it ("x64", "arm64").
std::string update_architecture();
UpdateStatus status_from_release(std::string_view current, const FeedRelease& release,
                                 const InstallKind& kind, std::string_view arch);

// Starts a check unless a download or an installation is under way: the generation the worker
// carries, with the record cleared to "checking" unless the check is quiet.
std::optional<std::uint64_t> begin_update_check(UpdateTracker& tracker, UpdateStatus& status,
                                                bool quiet);
// Whether the automatic check runs now (at `now`, in the tracker's units); it records the time
// when it does. `automation` and `feed_set`: the automation mode and whether the feed address was
// given, without which automation never checks by itself.
bool take_daily_check(UpdateTracker& tracker, const UpdateStatus& status, bool check_updates,
                      bool automation, bool feed_set, std::int64_t now);

// What the root does after an event: nothing more, or install the kept plan now.
enum class UpdateFollowUp : std::uint8_t { None, InstallNow };
// `busy`: whether a turn runs in any session. A failed quiet check is written to standard error.
UpdateFollowUp apply_update_event(UpdateTracker& tracker, UpdateStatus& status, UpdateEvent event,
                                  bool busy);

}  // namespace app
