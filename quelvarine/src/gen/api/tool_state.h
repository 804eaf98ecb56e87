/*
 * Models a tool call as a variant with one record per state, so that each state holds just the
 * data that belongs to it. Reading picks the record by the "status" tag and fills it, nested time
 * included; a state that does not read ends up in Other as raw JSON. Code that inspects a call
 * therefore has to allow for Other besides the four known states.
 */
#pragma once
// The state of one tool call, a union tagged by "status": pending, running, completed or error.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "json/src/value.h"
#include "quelvarine/src/gen/api/file_part.h"
#include "quelvarine/src/gen/api/record.h"
#include "quelvarine/src/gen/api/union.h"

namespace quelvarine {

struct ToolStateRunningTime {
  double start = 0;
  friend bool operator==(const ToolStateRunningTime&, const ToolStateRunningTime&) = default;
};
QV_DECLARE_RECORD(ToolStateRunningTime);

struct ToolStateCompletedTime {
  double start = 0;
  double end = 0;
  // Optional, so a completed call without these two stamps still reads, whereas start and end have
  // to be there.
  std::optional<double> compacted;
  std::optional<double> input_compacted;
  friend bool operator==(const ToolStateCompletedTime&, const ToolStateCompletedTime&) = default;
};
QV_DECLARE_RECORD(ToolStateCompletedTime);

struct ToolStateErrorTime {
  double start = 0;
  double end = 0;
  friend bool operator==(const ToolStateErrorTime&, const ToolStateErrorTime&) = default;
};
QV_DECLARE_RECORD(ToolStateErrorTime);

// Every state carries the call's input, which must be an object.
struct ToolStatePending {
  // The values stay raw JSON, so arguments of any shape are kept. An input that is an array or a
  // string does not read, which sends the whole state to Other.
  records::Map<json::Value> input;
  std::string raw;
  friend bool operator==(const ToolStatePending&, const ToolStatePending&) = default;
};
QV_DECLARE_RECORD(ToolStatePending);

struct ToolStateRunning {
  records::Map<json::Value> input;
  std::optional<std::string> title;
  // Optional while the call runs or after an error, unlike in ToolStateCompleted, so check it
  // before use.
  std::optional<records::Map<json::Value>> metadata;
  ToolStateRunningTime time;
  friend bool operator==(const ToolStateRunning&, const ToolStateRunning&) = default;
};
QV_DECLARE_RECORD(ToolStateRunning);

// Title and metadata are required once the call is done.
struct ToolStateCompleted {
  records::Map<json::Value> input;
  std::string output;
  std::string title;
  records::Map<json::Value> metadata;
  ToolStateCompletedTime time;
  std::optional<std::vector<FilePart>> attachments;
  friend bool operator==(const ToolStateCompleted&, const ToolStateCompleted&) = default;
};
QV_DECLARE_RECORD(ToolStateCompleted);

struct ToolStateError {
  records::Map<json::Value> input;
  std::string error;
  std::optional<records::Map<json::Value>> metadata;
  ToolStateErrorTime time;
  friend bool operator==(const ToolStateError&, const ToolStateError&) = default;
};
QV_DECLARE_RECORD(ToolStateError);

// Default construction gives a pending state with an empty input, because ToolStatePending comes
// first.
struct ToolState
    : std::variant<ToolStatePending, ToolStateRunning, ToolStateCompleted, ToolStateError, Other> {
  using variant::variant;
};
QV_DECLARE_TAGGED_UNION(ToolState);

}  // namespace quelvarine
