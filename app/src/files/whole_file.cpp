/*
 * Replaces files whole and sets damaged ones aside. A save makes the missing folders, locks the
 * file's folder, fills a temporary file beside the target and renames it into place. The
 * temporary's name carries the writer's pid, which is how the clean-up later tells a file left by
 * an ended process from one still in use. Keeping a damaged file aside uses the same write when
 * its text is at hand, and a plain rename when it is not.
 */
#include "app/src/files/whole_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string>
#include <utility>

#include <fmt/format.h>

namespace app {

namespace {

// Must be called straight after the failing call, before another one changes errno.
std::error_code last_error() { return std::error_code(errno, std::generic_category()); }

// Owns one descriptor and closes it at the end of the scope; a negative number stands for a failed
// open and is left alone.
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
    // The member is cleared before closing, so the destructor cannot close the number again after
    // another thread has been given it.
    const int fd = std::exchange(fd_, -1);
    return ::close(fd) == 0 ? std::error_code() : last_error();
  }

 private:
  int fd_;
};

// A write may take only part of the text: if 4096 of 10000 bytes go through, the next round starts
// at byte 4096. An interrupted call wrote nothing and is repeated.
std::error_code write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return last_error();
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// What stands before and after "<pid>-<n>" in the name of a temporary file of `path`.
struct TemporaryName {
  std::string before, after;
};

// For "settings.json" this gives "settings." and ".json.tmp". Both making and recognising
// temporary names rest on it, so the two stay in step.
TemporaryName temporary_name(const std::filesystem::path& path) {
  return {path.stem().string() + ".", path.extension().string() + ".tmp"};
}

// "settings.json" gives "settings.<pid>-<n>.json.tmp": unique to this write among every process.
std::filesystem::path temporary_path(const std::filesystem::path& path) {
  // Atomic, since threads may save at the same time; the pid in the name tells processes apart.
  static std::atomic<unsigned long> writes{0};
  const TemporaryName name = temporary_name(path);
  std::filesystem::path tmp = path;
  tmp.replace_filename(name.before + std::to_string(::getpid()) + "-" + std::to_string(++writes) +
                       name.after);
  return tmp;
}

bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process whose write of `path` the file `file_name` is the temporary file of, if it is one.
std::optional<pid_t> temporary_file_writer(const TemporaryName& name, std::string_view file_name) {
  // The name must be longer than both ends together, so that they cannot overlap and something is
  // left between them.
  if (file_name.size() <= name.before.size() + name.after.size() ||
      !file_name.starts_with(name.before) || !file_name.ends_with(name.after))
    return std::nullopt;
  file_name.remove_prefix(name.before.size());
  file_name.remove_suffix(name.after.size());
  const std::size_t dash = file_name.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::string_view pid = file_name.substr(0, dash), write = file_name.substr(dash + 1);
  if (!all_digits(pid) || !all_digits(write)) return std::nullopt;
  pid_t writer = 0;
  const auto [end, error] = std::from_chars(pid.data(), pid.data() + pid.size(), writer);
  // A number too large for a pid is no match. Zero or less must not get through either, as kill
  // takes those for process groups.
  if (error != std::errc() || end != pid.data() + pid.size() || writer <= 0) return std::nullopt;
  return writer;
}

// A process that cannot be signalled for want of the right still runs.
bool process_gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

std::error_code write_and_rename(const std::filesystem::path& path, std::string_view text,
                                 int folder) {
  const std::filesystem::path tmp = temporary_path(path);
  // O_EXCL makes the open fail on an existing name instead of writing into a file that belongs to
  // someone else.
  Fd out(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (out.get() < 0) return last_error();
  std::error_code ec = write_all(out.get(), text);
  // The bytes must be on disk before the rename; otherwise a power loss could leave the new name
  // with missing contents.
  if (!ec && ::fsync(out.get()) != 0) ec = last_error();
  // The close runs even after an earlier failure, but its error counts only when it is the first.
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
  // One finished line in one call, so that output from other threads does not land in the middle
  // of it.
  std::fputs(line.c_str(), stderr);
  return !ec;
}

std::expected<void, std::error_code> write_file_whole(const std::filesystem::path& path,
                                                      std::string_view text) {
  // A bare file name has an empty parent path, which cannot be opened; "." stands for the current
  // folder.
  const std::filesystem::path folder_path =
      path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  // This descriptor serves twice: it holds the lock for the whole write, and the folder is synced
  // through it after the rename.
  Fd folder(::open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return std::unexpected(last_error());
  // One writer of the folder at a time; the lock goes with the descriptor.
  while (::flock(folder.get(), LOCK_EX) != 0)
    if (errno != EINTR) return std::unexpected(last_error());
  if (std::error_code ec = write_and_rename(path, text, folder.get())) return std::unexpected(ec);
  return {};
}

void remove_left_temporaries(const std::filesystem::path& path) {
  const std::filesystem::path folder =
      path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  const TemporaryName name = temporary_name(path);
  std::error_code ec;
  std::filesystem::directory_iterator entries(folder, ec);
  for (; !ec && entries != std::filesystem::directory_iterator(); entries.increment(ec)) {
    const std::filesystem::path& file = entries->path();
    const std::optional<pid_t> writer = temporary_file_writer(name, file.filename().string());
    // Names that do not fit the pattern are skipped here, and so are this process's own
    // temporaries, since its pid is running.
    if (!writer || !process_gone(*writer)) continue;
    std::error_code type_error;
    // The entry itself is looked at, not what a link points to, so a link or folder with a fitting
    // name stays.
    if (entries->symlink_status(type_error).type() != std::filesystem::file_type::regular) continue;
    std::error_code removed;
    // False without an error means the file was already gone, perhaps removed by another process
    // doing the same, and is not reported.
    if (!std::filesystem::remove(file, removed) && removed)
      std::fputs(
          fmt::format("cannot remove the temporary file {}: {}\n", file.string(), removed.message())
              .c_str(),
          stderr);
  }
  // A folder that does not exist yet holds nothing to clean up.
  if (ec && ec != std::errc::no_such_file_or_directory)
    std::fputs(
        fmt::format("cannot look for temporary files in {}: {}\n", folder.string(), ec.message())
            .c_str(),
        stderr);
}

std::expected<void, std::error_code> save_file_whole(const std::filesystem::path& path,
                                                     std::string_view text) {
  // Folders that already exist are no error, so this can run before every save.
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
  // Adds to the name itself: "settings.json" becomes "settings.json.bad", where "/=" would have
  // made a path below it.
  bad += ".bad";
  return bad;
}

std::error_code keep_aside(const std::filesystem::path& path,
                           const std::optional<std::string>& text_read) {
  const std::filesystem::path bad = kept_aside_path(path);
  std::error_code ec;
  // With the text at hand the damaged file stays in place and only a copy is written; without it
  // the file itself moves.
  if (text_read) {
    if (auto written = write_file_whole(bad, *text_read); !written) ec = written.error();
    return ec;
  }
  std::filesystem::rename(path, bad, ec);
  // A second try once an older kept file is out of the way. A folder of that name is not touched,
  // and the first error stands.
  if (ec && std::filesystem::exists(bad) && !std::filesystem::is_directory(bad)) {
    std::filesystem::remove(bad, ec);
    std::filesystem::rename(path, bad, ec);
  }
  return ec;
}

}  // namespace app
