/*
 * Reads and writes whole files with POSIX calls and lists the JSON files of a folder. Failures
 * come back as a sentence, an empty optional or false with `errno` set, not as exceptions from the
 * file calls. The atomic write goes through `write_all`, which also serves callers with a
 * descriptor of their own.
 */
#include "standin-engine/src/files.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace standin {

std::optional<std::string> write_file_atomic(const std::filesystem::path& path,
                                             const std::string& text) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) { return fmt::format("cannot make {}: {}", path.parent_path().string(), ec.message()); }
  std::filesystem::path temp = path;
  // A sibling of the target is on the same file system, which the rename needs to replace it in
  // one step.
  temp += ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) { return fmt::format("cannot write {}: {}", temp.string(), std::strerror(errno)); }
  if (!write_all(fd, text)) {
    // Saved first, since `close` may overwrite it.
    int err = errno;
    ::close(fd);
    return fmt::format("cannot write {}: {}", temp.string(), std::strerror(err));
  }
  ::close(fd);
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    return fmt::format("cannot rename {} to {}: {}", temp.string(), path.string(), ec.message());
  }
  return std::nullopt;
}

// One write may take only part: of 10 bytes, 6 now and 4 on the next turn. A write of nothing sets
// EIO, so that callers have an error to print.
bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) { continue; }
    if (n <= 0) {
      if (n == 0) { errno = EIO; }
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::optional<std::string> read_file(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) { return std::nullopt; }
  // One read into a string of the file's size: the event log can be tens of megabytes.
  struct stat info {};
  std::string text;
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    // For 100 bytes the buffer is 101, so the second read has room to return 0; a full buffer
    // would be doubled first.
    text.resize(static_cast<std::size_t>(info.st_size) +
                1);  // the one byte more sees the end at once
  }
  std::size_t done = 0;
  for (;;) {
    if (done == text.size()) {
      text.resize(std::max<std::size_t>(4096, text.size() * 2));  // it grew, or its size is unknown
    }
    ssize_t n = ::read(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) { continue; }
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) { break; }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  text.resize(done);
  return text;
}

std::vector<std::filesystem::path> list_json_files(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const auto& entry = *it;
    // A separate code, so that one entry whose type cannot be read is skipped without ending the
    // loop.
    std::error_code type_ec;
    if (entry.path().extension() == ".json" && entry.is_regular_file(type_ec)) {
      files.push_back(entry.path());
    }
  }
  // Directory order is unspecified; sorting makes the result repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace standin
