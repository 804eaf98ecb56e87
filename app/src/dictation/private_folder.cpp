/*
 * Makes one temporary folder per process on first use and writes new files into it. The folder's
 * path is kept in a static behind a mutex, so callers on different threads share one folder. A
 * failed write leaves an error text and tries to remove the partial file.
 */
#include "app/src/dictation/private_folder.h"

#include "platform/src/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>

namespace app {

namespace {

std::string errno_text(int err) { return std::error_code(err, std::generic_category()).message(); }

}  // namespace

std::expected<std::filesystem::path, std::string> run_private_folder() {
  static std::mutex lock;
  static std::filesystem::path made;
  std::lock_guard hold(lock);
  // The path is stored only on success, so after a failure the next call tries again.
  if (!made.empty()) return made;
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  // mkdtemp makes the folder with mode 0700 under a fresh name, or fails.
  std::string pattern = (base / "quelvarine-run-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return std::unexpected(errno_text(errno));
  // mkdtemp has replaced the X's in place, so the pattern now holds the real path.
  made = pattern;
  return made;
}

std::expected<std::filesystem::path, std::string> write_private_file(std::string_view name,
                                                                     std::string_view bytes) {
  auto folder = run_private_folder();
  if (!folder) return std::unexpected(folder.error());
  const std::filesystem::path path = *folder / std::string(name);
  platform::UniqueFd fd(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.valid()) return std::unexpected(errno_text(errno));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    // Interrupted by a signal before anything was written: the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, because removing the file may overwrite errno.
      const int err = errno;
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
      return std::unexpected(errno_text(err));
    }
    // A write may take fewer bytes than asked; the loop goes on from there.
    done += static_cast<std::size_t>(n);
  }
  return path;
}

}  // namespace app
