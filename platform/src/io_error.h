#pragma once
// An operating-system error: its kind (what callers branch on) and its message (what people read).
#include <string>

namespace platform {

enum class IoErrorKind { NotFound, PermissionDenied, InvalidInput, AlreadyExists, Other };

struct IoError {
  IoErrorKind kind = IoErrorKind::Other;
  std::string message;
  int code = 0;  // errno, 0 when the error did not come from the system

  // The message followed by the system code, as the system's error reports read.
  std::string to_string() const;
};

// The error for an errno value, with the system's own description.
IoError io_error_from_errno(int err);
// An error with a message of our own.
IoError io_error(IoErrorKind kind, std::string message);

}  // namespace platform
