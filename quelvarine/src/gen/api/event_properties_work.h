#pragma once
// What the engine reports of the work it does in the background: compactions and their outcome,
// budgets completed, background tasks and the engine's own scheduled tasks.
#include <optional>
#include <string>

#include "quelvarine/src/gen/api/enums.h"
#include "quelvarine/src/gen/api/record.h"
#include "quelvarine/src/gen/api/scheduled_task.h"

namespace quelvarine {

// The outcome of a compaction: every figure only when the engine measured it.
struct EventSessionCompactedProperties {
  std::string session_id;
  std::string layer;
  std::optional<double> tokens_before;
  std::optional<double> tokens_after;
  std::optional<double> tokens_freed;
  std::optional<double> duration_ms;
  std::optional<double> summarizer_input_tokens;
  std::optional<double> summarizer_output_tokens;
  std::optional<double> summarizer_cost;
  friend bool operator==(const EventSessionCompactedProperties&,
                         const EventSessionCompactedProperties&) = default;
};
QV_DECLARE_RECORD(EventSessionCompactedProperties);

struct EventSessionCompactionFailedProperties {
  std::string session_id;
  std::string layer;
  std::string error;
  double consecutive_failures = 0;
  friend bool operator==(const EventSessionCompactionFailedProperties&,
                         const EventSessionCompactionFailedProperties&) = default;
};
QV_DECLARE_RECORD(EventSessionCompactionFailedProperties);

struct EventSessionBudgetCompletedProperties {
  std::string session_id;
  double continuation_count = 0;
  double pct = 0;
  double turn_tokens = 0;
  double budget = 0;
  bool diminishing_returns = false;
  double duration_ms = 0;
  friend bool operator==(const EventSessionBudgetCompletedProperties&,
                         const EventSessionBudgetCompletedProperties&) = default;
};
QV_DECLARE_RECORD(EventSessionBudgetCompletedProperties);

// A background task started or changed (a shell command the agent left running).
struct EventTaskCreatedProperties {
  std::string id;
  std::string session_id;
  std::string message_id;
  std::string part_id;
  std::string command;
  EventTaskCreatedPropertiesStatus status;
  std::optional<double> pid;
  std::optional<double> exit_code;
  std::optional<std::string> output_file_path;
  double start_time = 0;
  std::optional<double> end_time;
  std::optional<bool> is_background;
  std::optional<std::string> error;
  friend bool operator==(const EventTaskCreatedProperties&,
                         const EventTaskCreatedProperties&) = default;
};
QV_DECLARE_RECORD(EventTaskCreatedProperties);

// Only the id: a task removed, activated, backgrounded or deactivated, or a schedule removed.
struct EventScheduleRemovedProperties {
  std::string id;
  friend bool operator==(const EventScheduleRemovedProperties&,
                         const EventScheduleRemovedProperties&) = default;
};
QV_DECLARE_RECORD(EventScheduleRemovedProperties);

struct EventScheduleCreatedProperties {
  ScheduledTask info;
  friend bool operator==(const EventScheduleCreatedProperties&,
                         const EventScheduleCreatedProperties&) = default;
};
QV_DECLARE_RECORD(EventScheduleCreatedProperties);

struct EventScheduleFiredProperties {
  std::string id;
  std::string session_id;
  friend bool operator==(const EventScheduleFiredProperties&,
                         const EventScheduleFiredProperties&) = default;
};
QV_DECLARE_RECORD(EventScheduleFiredProperties);

}  // namespace quelvarine
