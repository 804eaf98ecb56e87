#pragma once
// The parts of a prompt the application sends: a union tagged by "type". What does not read as
// a known part is kept as it was given and sent on unchanged.
#include <optional>
#include <string>
#include <variant>

#include "json/src/value.h"
#include "quelvarine/src/gen/api/file_part_source.h"
#include "quelvarine/src/gen/api/part_agent.h"
#include "quelvarine/src/gen/api/part_text.h"
#include "quelvarine/src/gen/api/record.h"
#include "quelvarine/src/gen/api/union.h"

namespace quelvarine {

struct TextPartInput {
  std::optional<std::string> id;
  std::string text;
  std::optional<bool> synthetic;
  std::optional<bool> ignored;
  std::optional<TextPartTime> time;
  std::optional<records::Map<json::Value>> metadata;
  friend bool operator==(const TextPartInput&, const TextPartInput&) = default;
};
QV_DECLARE_RECORD(TextPartInput);

// A file part less its session and message, its id optional; written with "type": "file" first.
struct FilePartInput {
  std::optional<std::string> id;
  std::string mime;
  std::optional<std::string> filename;
  std::string url;
  std::optional<FilePartSource> source;
  friend bool operator==(const FilePartInput&, const FilePartInput&) = default;
};
QV_DECLARE_RECORD(FilePartInput);

struct AgentPartInput {
  std::optional<std::string> id;
  std::string name;
  std::optional<AgentPartSource> source;
  friend bool operator==(const AgentPartInput&, const AgentPartInput&) = default;
};
QV_DECLARE_RECORD(AgentPartInput);

struct SubtaskPartInput {
  std::optional<std::string> id;
  std::string prompt;
  std::string description;
  std::string agent;
  std::optional<std::string> command;
  friend bool operator==(const SubtaskPartInput&, const SubtaskPartInput&) = default;
};
QV_DECLARE_RECORD(SubtaskPartInput);

struct PartInput
    : std::variant<TextPartInput, FilePartInput, AgentPartInput, SubtaskPartInput, Other> {
  using variant::variant;
};
QV_DECLARE_TAGGED_UNION(PartInput);

}  // namespace quelvarine
