#pragma once
// Text the model wrote and its reasoning, as message parts.
#include <optional>
#include <string>

#include "json/src/value.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct TextPartTime {
  double start = 0;
  std::optional<double> end;
  friend bool operator==(const TextPartTime&, const TextPartTime&) = default;
};
QV_DECLARE_RECORD(TextPartTime);

struct TextPart {
  std::string id;
  std::string session_id;
  std::string message_id;
  std::string text;
  std::optional<bool> synthetic;
  std::optional<bool> ignored;
  std::optional<TextPartTime> time;
  std::optional<records::Map<json::Value>> metadata;
  friend bool operator==(const TextPart&, const TextPart&) = default;
};
QV_DECLARE_RECORD(TextPart);

// Unlike a text part, metadata stands before time and time is required.
struct ReasoningPart {
  std::string id;
  std::string session_id;
  std::string message_id;
  std::string text;
  std::optional<records::Map<json::Value>> metadata;
  TextPartTime time;
  friend bool operator==(const ReasoningPart&, const ReasoningPart&) = default;
};
QV_DECLARE_RECORD(ReasoningPart);

}  // namespace quelvarine
