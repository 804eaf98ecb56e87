#pragma once
// A session of the engine and its nested records.
#include <optional>
#include <string>
#include <vector>

#include "quelvarine/src/gen/api/enums.h"
#include "quelvarine/src/gen/api/file_diff.h"
#include "quelvarine/src/gen/api/permission_rule.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

// Time stamps in milliseconds since the Unix epoch.
struct SessionTime {
  double created = 0;
  double updated = 0;
  std::optional<double> compacting;
  std::optional<double> archived;
  friend bool operator==(const SessionTime&, const SessionTime&) = default;
};
QV_DECLARE_RECORD(SessionTime);

struct SessionSummary {
  double additions = 0;
  double deletions = 0;
  double files = 0;
  std::optional<std::vector<FileDiff>> diffs;
  friend bool operator==(const SessionSummary&, const SessionSummary&) = default;
};
QV_DECLARE_RECORD(SessionSummary);

struct SessionShare {
  std::string url;
  friend bool operator==(const SessionShare&, const SessionShare&) = default;
};
QV_DECLARE_RECORD(SessionShare);

struct SessionRevert {
  std::string message_id;
  std::optional<std::string> part_id;
  std::optional<std::string> snapshot;
  std::optional<std::string> diff;
  friend bool operator==(const SessionRevert&, const SessionRevert&) = default;
};
QV_DECLARE_RECORD(SessionRevert);

struct SessionContentReplacement {
  SessionContentReplacementKind kind;
  std::string tool_use_id;  // the engine's key is "toolUseId", unlike the other identifiers
  std::string replacement;
  friend bool operator==(const SessionContentReplacement&,
                         const SessionContentReplacement&) = default;
};
QV_DECLARE_RECORD(SessionContentReplacement);

struct Session {
  std::string id;
  std::string project_id;
  std::string directory;
  std::optional<std::string> parent_id;
  std::optional<SessionSummary> summary;
  std::optional<SessionShare> share;
  std::string title;
  std::string version;
  SessionTime time;
  std::optional<double> cost;
  std::optional<std::vector<PermissionRule>> permission;
  std::optional<PermissionMode> permission_mode;
  std::optional<std::vector<SessionContentReplacement>> content_replacements;
  std::optional<SessionRevert> revert;
  friend bool operator==(const Session&, const Session&) = default;
};
QV_DECLARE_RECORD(Session);

// The field a key of a Session object names (0 to 13), or -1 for a key it ignores.
int match_session_field_name(std::string_view key);

}  // namespace quelvarine
