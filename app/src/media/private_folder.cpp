/*
 * Hands all threads one process-wide folder, its path kept in a static under a mutex, and writes
 * files through a stateless helper that takes the caller's full path.
 */
#include "app/src/media/private_folder.h"

#include "platform/src/io_error.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace app {

namespace {

std::string base_folder() {
  for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"})
    if (const char* v = std::getenv(name); v && *v) return v;
  return "/tmp";
}

}  // namespace

std::expected<std::filesystem::path, std::string> private_run_folder() {
  static std::mutex mutex;
  static std::filesystem::path made;
  std::lock_guard lock(mutex);
  // A folder removed while the program runs is replaced by one with a new random suffix.
  if (!made.empty() && std::filesystem::is_directory(made)) return made;
  std::string pattern = base_folder() + "/quelvarine-XXXXXX";
  // mkdtemp fills in the X's in place, so pattern afterwards holds the real path.
  if (!::mkdtemp(pattern.data()))
    return std::unexpected(platform::io_error_from_errno(errno).to_string());
  made = pattern;
  return made;
}

std::expected<void, std::string> write_new_file(const std::filesystem::path& path,
                                                std::string_view bytes) {
  // O_EXCL refuses an existing name, so the old one goes first; ENOENT only means there was none.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    return std::unexpected(platform::io_error_from_errno(errno).to_string());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return std::unexpected(platform::io_error_from_errno(errno).to_string());
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // close may overwrite errno, so the cause is saved first.
      const int err = errno;
      ::close(fd);
      return std::unexpected(platform::io_error_from_errno(err).to_string());
    }
    // A write may be partial: 4096 of 10000 bytes leaves 5904.
    done += std::size_t(n);
  }
  if (::close(fd) != 0) return std::unexpected(platform::io_error_from_errno(errno).to_string());
  return {};
}

}  // namespace app
