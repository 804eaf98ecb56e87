#pragma once
// A message of the agent, as the engine reports it, with its timing, paths, cost and tokens.
#include <optional>
#include <string>
#include <string_view>

#include "json/src/value.h"
#include "quelvarine/src/gen/api/message_error.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct AssistantMessageTime {
  double created = 0;
  std::optional<double> completed;
  friend bool operator==(const AssistantMessageTime&, const AssistantMessageTime&) = default;
};
QV_DECLARE_RECORD(AssistantMessageTime);

struct AssistantMessagePath {
  std::string cwd;
  std::string root;
  friend bool operator==(const AssistantMessagePath&, const AssistantMessagePath&) = default;
};
QV_DECLARE_RECORD(AssistantMessagePath);

// Two figures: token counts under a message's tokens, costs under a model's cost.
struct AssistantMessageTokensCache {
  double read = 0;
  double write = 0;
  friend bool operator==(const AssistantMessageTokensCache&,
                         const AssistantMessageTokensCache&) = default;
};
QV_DECLARE_RECORD(AssistantMessageTokensCache);

// Also the tokens of a step-finish part.
struct AssistantMessageTokens {
  double input = 0;
  double output = 0;
  double reasoning = 0;
  AssistantMessageTokensCache cache;
  friend bool operator==(const AssistantMessageTokens&, const AssistantMessageTokens&) = default;
};
QV_DECLARE_RECORD(AssistantMessageTokens);

struct AssistantMessage {
  std::string id;
  std::string session_id;
  AssistantMessageTime time;
  // Whatever stood under "error" that is not null; it never makes the message fail.
  std::optional<MessageError> error;
  std::string parent_id;
  std::string model_id;
  std::string provider_id;
  std::string mode;
  std::string agent;
  AssistantMessagePath path;
  std::optional<bool> summary;
  double cost = 0;
  AssistantMessageTokens tokens;
  std::optional<std::string> finish;
  // Never holds null: null is absent.
  std::optional<json::Value> structured;
  friend bool operator==(const AssistantMessage&, const AssistantMessage&) = default;
};
QV_DECLARE_RECORD(AssistantMessage);

// The field a key of an AssistantMessage object names (0 to 14), or -1 for a key it ignores.
int match_assistant_message_field_name(std::string_view key);

}  // namespace quelvarine
