#pragma once
// Installing a proved package on this system. The setup program of a release is one executable
// file, run as `{setup} --silent --log {log}`; the installer leaves the file "installed-by-setup"
// beside the executable it installs, which is how a copy knows it may update itself. A small
// `sh` helper does the hand-over once the application has ended: it waits for it (at most 300
// s), proves the package's SHA-256 once more, runs the setup program, writes its exit status
// beside the download and starts the application again. Paths reach the helper as arguments of
// their own, never inside its script text.
#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "app/src/update/feed.h"
#include "app/src/update/update_status.h"

namespace app {

// The package of `release` this computer installs (the first fitting one), or none.
const FeedPackage* fitting_package(const FeedRelease& release, std::string_view arch);

// The plan for the proved package at `path`, or why this copy cannot update itself.
std::expected<InstallPlan, std::string> check_install_can_update(const InstallKind& kind,
                                                                 const std::filesystem::path& path,
                                                                 const FeedPackage& package,
                                                                 std::string_view version);

// The helper's script and the arguments that follow it ("sh", "-c", script, then these).
extern const char* const kUpdateHelperScript;
std::vector<std::string> update_helper_arguments(const InstallPlan& plan, pid_t waits_for);

// Starts the helper in a session of its own with no standard streams; not waited for.
std::expected<pid_t, std::string> start_update_helper(const InstallPlan& plan, pid_t waits_for);

}  // namespace app
