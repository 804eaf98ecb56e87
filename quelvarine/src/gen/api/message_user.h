#pragma once
// A message the person sent, as the engine reports it, with the records inside it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/src/value.h"
#include "quelvarine/src/gen/api/file_diff.h"
#include "quelvarine/src/gen/api/model_ref.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

// Milliseconds since the Unix epoch; also the time of retry and tombstone parts.
struct UserMessageTime {
  double created = 0;
  friend bool operator==(const UserMessageTime&, const UserMessageTime&) = default;
};
QV_DECLARE_RECORD(UserMessageTime);

struct UserMessageSummary {
  std::optional<std::string> title;
  std::optional<std::string> body;
  std::vector<FileDiff> diffs;
  friend bool operator==(const UserMessageSummary&, const UserMessageSummary&) = default;
};
QV_DECLARE_RECORD(UserMessageSummary);

// A request for structured output; always written with "type": "json_schema" first, and any
// "type" is accepted when read.
struct OutputFormat {
  records::Map<json::Value> schema;
  std::optional<std::string> name;
  std::optional<std::int64_t> retries;
  friend bool operator==(const OutputFormat&, const OutputFormat&) = default;
};
QV_DECLARE_RECORD(OutputFormat);

struct UserMessage {
  std::string id;
  std::string session_id;
  UserMessageTime time;
  std::optional<UserMessageSummary> summary;
  std::string agent;
  ModelRef model;
  std::optional<std::string> system;
  std::optional<std::string> system_override;
  std::optional<records::Map<bool>> tools;
  std::optional<std::string> variant;
  std::optional<OutputFormat> format;
  std::optional<std::int64_t> max_steps;
  std::optional<double> max_budget_usd;
  // A plain model text, not a ModelRef.
  std::optional<std::string> fallback_model;
  friend bool operator==(const UserMessage&, const UserMessage&) = default;
};
QV_DECLARE_RECORD(UserMessage);

}  // namespace quelvarine
