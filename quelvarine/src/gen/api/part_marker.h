#pragma once
// Parts that stand for something that happened to the transcript: a retry after a failed
// request, a compaction, and a tombstone in place of content the engine removed.
#include <cstdint>
#include <optional>
#include <string>

#include "quelvarine/src/gen/api/enums.h"
#include "quelvarine/src/gen/api/message_error.h"
#include "quelvarine/src/gen/api/message_user.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct RetryPart {
  std::string id;
  std::string session_id;
  std::string message_id;
  double attempt = 0;
  // The error record itself, not the message-error union: read from `data` whatever "name" says.
  ApiError error;
  UserMessageTime time;
  friend bool operator==(const RetryPart&, const RetryPart&) = default;
};
QV_DECLARE_RECORD(RetryPart);

struct CompactionPart {
  std::string id;
  std::string session_id;
  std::string message_id;
  bool automatic = false;  // the key "auto"
  std::optional<std::string> custom_instructions;
  friend bool operator==(const CompactionPart&, const CompactionPart&) = default;
};
QV_DECLARE_RECORD(CompactionPart);

struct TombstonePart {
  std::string id;
  std::string session_id;
  std::string message_id;
  std::string original;
  std::string kind;
  std::optional<std::string> tool;
  std::int64_t bytes = 0;
  TombstoneReason reason;
  std::optional<std::string> retrieval;
  std::string text;
  UserMessageTime time;
  friend bool operator==(const TombstonePart&, const TombstonePart&) = default;
};
QV_DECLARE_RECORD(TombstonePart);

}  // namespace quelvarine
