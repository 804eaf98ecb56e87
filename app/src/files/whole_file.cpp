#include "app/src/files/whole_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include <fmt/format.h>

namespace app {

namespace {

std::error_code last_error() { return std::error_code(errno, std::generic_category()); }

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now, so that a failing close is seen; the error of close, if any.
  std::error_code close() {
    const int fd = std::exchange(fd_, -1);
    return ::close(fd) == 0 ? std::error_code() : last_error();
  }

 private:
  int fd_;
};

std::error_code write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return last_error();
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// "settings.json" gives "settings.<pid>-<n>.json.tmp": unique to this write among every process.
std::filesystem::path temporary_path(const std::filesystem::path& path) {
  static std::atomic<unsigned long> writes{0};
  std::filesystem::path tmp = path;
  const std::string unique = std::to_string(::getpid()) + "-" + std::to_string(++writes);
  tmp.replace_filename(path.stem().string() + "." + unique + path.extension().string() + ".tmp");
  return tmp;
}

std::error_code write_and_rename(const std::filesystem::path& path, std::string_view text,
                                 int folder) {
  const std::filesystem::path tmp = temporary_path(path);
  Fd out(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (out.get() < 0) return last_error();
  std::error_code ec = write_all(out.get(), text);
  if (!ec && ::fsync(out.get()) != 0) ec = last_error();
  if (std::error_code closed = out.close(); !ec) ec = closed;
  if (!ec) std::filesystem::rename(tmp, path, ec);
  if (ec) {
    ::unlink(tmp.c_str());
    return ec;
  }
  // The rename itself reaches the disk with the folder.
  ::fsync(folder);
  return {};
}

}  // namespace

bool keep_aside_and_say(std::string_view owner, const std::filesystem::path& path,
                        const std::optional<std::string>& text_read, std::string_view why) {
  const std::filesystem::path bad = kept_aside_path(path);
  const std::error_code ec = keep_aside(path, text_read);
  const std::string line =
      ec ? fmt::format(
               "{}: {} could not be read ({}); cannot keep a copy as {}: {}; changes will "
               "not be saved over it\n",
               owner, path.string(), why, bad.string(), ec.message())
         : fmt::format("{}: {} could not be read ({}); kept {} as {}\n", owner, path.string(), why,
                       text_read ? "a copy" : "it", bad.string());
  std::fputs(line.c_str(), stderr);
  return !ec;
}

std::expected<void, std::error_code> write_file_whole(const std::filesystem::path& path,
                                                      std::string_view text) {
  const std::filesystem::path folder_path =
      path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  Fd folder(::open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return std::unexpected(last_error());
  // One writer of the folder at a time; the lock goes with the descriptor.
  while (::flock(folder.get(), LOCK_EX) != 0)
    if (errno != EINTR) return std::unexpected(last_error());
  if (std::error_code ec = write_and_rename(path, text, folder.get())) return std::unexpected(ec);
  return {};
}

std::expected<void, std::error_code> save_file_whole(const std::filesystem::path& path,
                                                     std::string_view text) {
  if (path.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return std::unexpected(ec);
  }
  return write_file_whole(path, text);
}

bool no_such_file(const platform::FileReadError& error) {
  return error.failure == platform::FileReadFailure::System &&
         error.io.kind == platform::IoErrorKind::NotFound;
}

std::filesystem::path kept_aside_path(const std::filesystem::path& path) {
  std::filesystem::path bad = path;
  bad += ".bad";
  return bad;
}

std::error_code keep_aside(const std::filesystem::path& path,
                           const std::optional<std::string>& text_read) {
  const std::filesystem::path bad = kept_aside_path(path);
  std::error_code ec;
  if (text_read) {
    if (auto written = write_file_whole(bad, *text_read); !written) ec = written.error();
    return ec;
  }
  std::filesystem::rename(path, bad, ec);
  if (ec && std::filesystem::exists(bad) && !std::filesystem::is_directory(bad)) {
    std::filesystem::remove(bad, ec);
    std::filesystem::rename(path, bad, ec);
  }
  return ec;
}

}  // namespace app
