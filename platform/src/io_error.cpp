#include "platform/src/io_error.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

namespace platform {

std::string IoError::to_string() const {
  if (code == 0) return message;
  return fmt::format("{} (os error {})", message, code);
}

IoError io_error_from_errno(int err) {
  IoErrorKind kind = IoErrorKind::Other;
  switch (err) {
    case ENOENT: kind = IoErrorKind::NotFound; break;
    case EACCES:
    case EPERM: kind = IoErrorKind::PermissionDenied; break;
    case EINVAL: kind = IoErrorKind::InvalidInput; break;
    case EEXIST: kind = IoErrorKind::AlreadyExists; break;
    default: break;
  }
  char buffer[256];
  // strerror_r in its GNU form may return a static text instead of filling the buffer.
  const char* text = strerror_r(err, buffer, sizeof buffer);
  return IoError{kind, text, err};
}

IoError io_error(IoErrorKind kind, std::string message) {
  return IoError{kind, std::move(message), 0};
}

}  // namespace platform
