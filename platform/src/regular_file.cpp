/*
 * Opens a path once, checks the file's type and size through the open descriptor, and reads it
 * into a string up to a bound. Both public readers go through read_bounded: a whole read fails
 * past the limit, a head read stops there. Failures come back as a FileReadError, which turns its
 * kind into text.
 */
#include "platform/src/regular_file.h"

#include "platform/src/unique_fd.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {

namespace {

std::unexpected<FileReadError> system_failure(int err) {
  return std::unexpected(FileReadError{FileReadFailure::System, io_error_from_errno(err)});
}

// Reads up to `limit` bytes; for a whole file one more, to see whether it goes on past them.
std::expected<std::string, FileReadError> read_bounded(const std::filesystem::path& path,
                                                       std::uint64_t limit, bool whole) {
  // O_NOCTTY keeps a terminal opened here from becoming the process's controlling terminal.
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return system_failure(errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return system_failure(errno);
  const FileReadError too_large{FileReadFailure::TooLarge, {}, limit};
  if (!S_ISREG(st.st_mode)) return std::unexpected(FileReadError{FileReadFailure::NotRegular});
  if (whole && std::uint64_t(st.st_size) > limit) return std::unexpected(too_large);
  const std::uint64_t want = whole ? limit + 1 : limit;
  // The byte past the reported size lets the end show without growing the buffer: a 10-byte file
  // with a limit of 100 gets 11 bytes, one read fills 10 and the next returns 0.
  std::string bytes(std::size_t(std::min<std::uint64_t>(want, std::uint64_t(st.st_size) + 1)),
                    '\0');
  std::size_t done = 0;
  while (done < want) {
    // Reached when the file holds more than its reported size (many under /proc report 0): 1 byte
    // becomes 4098, then 12292, capped at `want`. A full buffer would make the read return 0, like
    // the end of the file.
    if (done == bytes.size())
      bytes.resize(std::size_t(std::min<std::uint64_t>(want, bytes.size() * 2 + 4096)));
    const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return system_failure(errno);
    if (n == 0) break;
    done += std::size_t(n);
  }
  if (whole && done > limit) return std::unexpected(too_large);
  bytes.resize(done);
  return bytes;
}

}  // namespace

std::string FileReadError::to_string() const {
  switch (failure) {
    case FileReadFailure::System: return io.to_string();
    case FileReadFailure::NotRegular: return "not a regular file";
    case FileReadFailure::TooLarge: return fmt::format("larger than {} bytes", limit);
  }
  return {};
}

std::expected<std::string, FileReadError> read_regular_file(const std::filesystem::path& path,
                                                            std::uint64_t limit) {
  return read_bounded(path, limit, true);
}

std::expected<std::string, FileReadError> read_regular_file_head(const std::filesystem::path& path,
                                                                 std::uint64_t limit) {
  return read_bounded(path, limit, false);
}

}  // namespace platform
