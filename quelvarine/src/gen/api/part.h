#pragma once
// Message parts: the union tagged by "type", with its text part.
#include <optional>
#include <string>
#include <variant>

#include "json/src/value.h"
#include "quelvarine/src/gen/api/record.h"
#include "quelvarine/src/gen/api/union.h"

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

struct Part : std::variant<TextPart, Other> {
  using variant::variant;
};
QV_DECLARE_TAGGED_UNION(Part);

}  // namespace quelvarine
