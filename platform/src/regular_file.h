#pragma once
// Reading a file named by someone else, which may be anything: it is opened without waiting (a
// FIFO with no writer, a terminal), refused unless it is a regular file (after links), and read
// no further than a bound, so a device or a file that keeps growing cannot exhaust memory.
#include "platform/src/io_error.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

namespace platform {

enum class FileReadFailure { System, NotRegular, TooLarge };

struct FileReadError {
  FileReadFailure failure = FileReadFailure::System;
  IoError io;               // why, for System
  std::uint64_t limit = 0;  // the bound passed, for TooLarge

  // The system's text, "not a regular file" or "larger than {limit} bytes".
  std::string to_string() const;
};

// The whole file; TooLarge when it holds more than `limit` bytes, by its size or by what it grew
// to while it was read.
std::expected<std::string, FileReadError> read_regular_file(const std::filesystem::path& path,
                                                            std::uint64_t limit);
// Its first `limit` bytes (all of a shorter file).
std::expected<std::string, FileReadError> read_regular_file_head(const std::filesystem::path& path,
                                                                 std::uint64_t limit);

}  // namespace platform
