/*
 * Holds a session's status as one of three known kinds, or as raw JSON in Other when it reads as
 * none of them.
 */
#pragma once
// A session's status: idle and busy carry nothing, retry carries its attempt.
#include <string>
#include <variant>

#include "quelvarine/src/gen/api/record.h"
#include "quelvarine/src/gen/api/union.h"

namespace quelvarine {

// Written as just {"type":"idle"}; other keys beside the tag are ignored on reading and do not
// come back.
struct SessionStatusIdle {
  friend bool operator==(const SessionStatusIdle&, const SessionStatusIdle&) = default;
};
struct SessionStatusBusy {
  friend bool operator==(const SessionStatusBusy&, const SessionStatusBusy&) = default;
};

struct SessionStatusRetry {
  double attempt = 0;
  std::string message;
  double next = 0;
  friend bool operator==(const SessionStatusRetry&, const SessionStatusRetry&) = default;
};
QV_DECLARE_RECORD(SessionStatusRetry);

// A default-constructed status is idle, the first alternative, so reordering the list would change
// that default.
struct SessionStatus
    : std::variant<SessionStatusIdle, SessionStatusRetry, SessionStatusBusy, Other> {
  using variant::variant;
};
QV_DECLARE_TAGGED_UNION(SessionStatus);

}  // namespace quelvarine
