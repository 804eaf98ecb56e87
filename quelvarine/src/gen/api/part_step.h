#pragma once
// Parts that mark the course of a turn: a model step's start and finish, a snapshot of the
// project and the patch of files a step changed.
#include <optional>
#include <string>
#include <vector>

#include "quelvarine/src/gen/api/message_assistant.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct StepStartPart {
  std::string id;
  std::string session_id;
  std::string message_id;
  std::optional<std::string> snapshot;
  friend bool operator==(const StepStartPart&, const StepStartPart&) = default;
};
QV_DECLARE_RECORD(StepStartPart);

struct StepFinishPart {
  std::string id;
  std::string session_id;
  std::string message_id;
  std::string reason;
  std::optional<std::string> snapshot;
  std::optional<std::string> upstream;
  double cost = 0;
  AssistantMessageTokens tokens;
  friend bool operator==(const StepFinishPart&, const StepFinishPart&) = default;
};
QV_DECLARE_RECORD(StepFinishPart);

// The keys of a step start, with the snapshot required.
struct SnapshotPart {
  std::string id;
  std::string session_id;
  std::string message_id;
  std::string snapshot;
  friend bool operator==(const SnapshotPart&, const SnapshotPart&) = default;
};
QV_DECLARE_RECORD(SnapshotPart);

struct PatchPart {
  std::string id;
  std::string session_id;
  std::string message_id;
  std::string hash;
  std::vector<std::string> files;
  friend bool operator==(const PatchPart&, const PatchPart&) = default;
};
QV_DECLARE_RECORD(PatchPart);

}  // namespace quelvarine
