#pragma once
// A message of a session, the person's or the agent's (a union tagged by "role"), and a message
// together with its parts.
#include <variant>
#include <vector>

#include "quelvarine/src/gen/api/message_assistant.h"
#include "quelvarine/src/gen/api/message_user.h"
#include "quelvarine/src/gen/api/part.h"
#include "quelvarine/src/gen/api/record.h"
#include "quelvarine/src/gen/api/union.h"

namespace quelvarine {

struct Message : std::variant<UserMessage, AssistantMessage, Other> {
  using variant::variant;
};
QV_DECLARE_TAGGED_UNION(Message);

// One element of a session's transcript. Only malformed text, a missing key or a `parts` that is
// not a list fails it: a message or part that does not read is kept as it came.
struct MessageWithParts {
  Message info;
  std::vector<Part> parts;
  friend bool operator==(const MessageWithParts&, const MessageWithParts&) = default;
};
QV_DECLARE_RECORD(MessageWithParts);

// The same keys with `info` read strictly as an assistant message: any fault in it fails the
// whole record.
struct SessionPromptResponse {
  AssistantMessage info;
  std::vector<Part> parts;
  friend bool operator==(const SessionPromptResponse&, const SessionPromptResponse&) = default;
};
QV_DECLARE_RECORD(SessionPromptResponse);

}  // namespace quelvarine
