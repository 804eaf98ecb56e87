/*
 * Turns a proved package into a running hand-over: it picks the release's package, builds a plan
 * of paths and digest, lays that plan out as the arguments of a shell script and spawns the
 * script. Plan and script are tied by argument position alone, so a change to the order in one
 * needs the same change in the other. Success here means only that the shell was started; how the
 * installation went is known later, from the status file.
 */
#include "app/src/update/update_install.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <system_error>

extern char** environ;

namespace app {

namespace {

// Gives 64 hexadecimal digits for the 32 bytes, the form the script feeds to `sha256sum -c`.
std::string hex_of(const std::array<std::uint8_t, 32>& digest) {
  return hex_encode(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

}  // namespace

// $1 the process to wait for, $2 the setup program, $3 its SHA-256, $4 the log, $5 the status
// file, $6 the executable to start afterwards.
const char* const kUpdateHelperScript =
    "n=0\n"
    "while kill -0 \"$1\" 2>/dev/null && [ \"$n\" -lt 300 ]; do sleep 1; n=$((n+1)); done\n"
    "if printf '%s  %s\\n' \"$3\" \"$2\" | sha256sum -c --status - 2>/dev/null; then\n"
    "  chmod 700 \"$2\" && \"$2\" --silent --log \"$4\" >/dev/null 2>&1\n"
    "  code=$?\n"
    "else\n"
    "  code=126\n"
    "fi\n"
    "printf '%s\\n' \"$code\" > \"$5.tmp\" && mv -f \"$5.tmp\" \"$5\"\n"
    "exec \"$6\" >/dev/null 2>&1\n";

// The pointer leads into `release.packages`, so it holds only while that release lives and its
// list is unchanged.
const FeedPackage* fitting_package(const FeedRelease& release, std::string_view arch) {
  const auto it =
      std::find_if(release.packages.begin(), release.packages.end(), [&](const FeedPackage& p) {
        return p.os == "linux" && p.arch == arch && p.kind == PackageKind::Setup;
      });
  return it == release.packages.end() ? nullptr : &*it;
}

std::expected<InstallPlan, std::string> check_install_can_update(const InstallKind& kind,
                                                                 const std::filesystem::path& path,
                                                                 const FeedPackage& package,
                                                                 std::string_view version) {
  // Returning here is what makes the `std::get<InstalledCopy>` below sure to succeed; a third kind
  // of installation would make it throw.
  if (const auto* cannot = std::get_if<CannotUpdate>(&kind)) return std::unexpected(cannot->reason);
  std::filesystem::path log = path;
  // The log replaces the extension while the status is appended: "/d/setup.run" gives
  // "/d/setup.log" and "/d/setup.run.status".
  log.replace_extension("log");
  return InstallPlan{path.string(),          std::string(version),
                     hex_of(package.sha256), std::get<InstalledCopy>(kind).executable,
                     log.string(),           path.string() + ".status"};
}

std::vector<std::string> update_helper_arguments(const InstallPlan& plan, pid_t waits_for) {
  // With `sh -c`, the word after the script becomes $0, so the process id is $1 and the executable
  // $6.
  return {"-c",
          kUpdateHelperScript,
          "quelvarine-update",
          std::to_string(waits_for),
          plan.package_path,
          plan.sha256,
          plan.log_path,
          plan.status_path,
          plan.executable};
}

std::expected<pid_t, std::string> start_update_helper(const InstallPlan& plan, pid_t waits_for) {
  std::vector<std::string> args = update_helper_arguments(plan, waits_for);
  args.insert(args.begin(), "sh");
  std::vector<char*> argv;
  // These pointers lead into the strings of `args`, which must not be changed or resized until the
  // spawn has returned.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  for (int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
  // A session of its own keeps the helper apart from the application's terminal and process group,
  // so a hangup there doesn't end it.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  // posix_spawn returns the error number itself and does not report through errno; `pid` counts
  // only when it is zero.
  const int error = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0)
    return std::unexpected("Cannot start the update helper: " +
                           std::error_code(error, std::generic_category()).message());
  return pid;
}

}  // namespace app
