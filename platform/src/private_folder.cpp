/*
 * Remembers one folder for the life of the process and checks it against the file system at each
 * request, making another only when it is gone. Files are written separately, to whatever path the
 * caller passes.
 */
#include "platform/src/private_folder.h"

#include "platform/src/io_error.h"
#include "platform/src/unique_fd.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

// A variable set to nothing counts as unset, so the next one is tried.
std::string base_folder() {
  for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"})
    if (const char* v = std::getenv(name); v && *v) return v;
  return "/tmp";
}

std::string system_text(int err) { return io_error_from_errno(err).to_string(); }

// Whether the folder at `path` is still the one this run made: a real folder (lstat, so a link
// is seen as one), this user's, closed to everyone else.
std::expected<bool, std::string> still_ours(const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return false;
    return std::unexpected(system_text(errno));
  }
  // Any group or other bit refuses the folder: 0700 & 0077 is 0, but 0750 & 0077 leaves 050.
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 0077) != 0)
    return std::unexpected(path.string() + " is not a private folder of this user's own");
  return true;
}

}  // namespace

std::expected<std::filesystem::path, std::string> private_run_folder() {
  static std::mutex mutex;
  static std::filesystem::path made;
  // Held over both check and creation, so threads asking at once get the same folder.
  std::lock_guard lock(mutex);
  if (!made.empty()) {
    auto ours = still_ours(made);
    if (!ours) return std::unexpected(ours.error());
    if (*ours) return made;
  }
  std::string pattern = base_folder() + "/quelvarine-XXXXXX";
  // `mkdtemp` fills in the X's in place, so `pattern` then holds the real name; `made` changes
  // only on success.
  if (!::mkdtemp(pattern.data())) return std::unexpected(system_text(errno));
  made = pattern;
  return made;
}

std::expected<void, std::string> write_new_file(const std::filesystem::path& path,
                                                std::string_view bytes) {
  // The old name must go first, since O_EXCL fails on anything already there.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return std::unexpected(system_text(errno));
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.valid()) return std::unexpected(system_text(errno));
  const auto fail = [&](int err) -> std::expected<void, std::string> {
    fd = UniqueFd();
    ::unlink(path.c_str());
    return std::unexpected(system_text(err));
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(errno);
    done += std::size_t(n);
  }
  // A delayed write error can surface at close, so it counts as a failed write. `release` gives up
  // ownership first, so the descriptor is not closed twice.
  if (::close(fd.release()) != 0) return fail(errno);
  return {};
}

}  // namespace platform
