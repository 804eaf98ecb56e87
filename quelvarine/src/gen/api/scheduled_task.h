#pragma once
// A task the engine runs on a schedule (not the application's own scheduled prompts): when it
// runs, given by a timing union tagged by "type", and how its runs went. A timing of another kind,
// or one that does not read, is kept whole and never fails the task.
#include <optional>
#include <string>
#include <variant>

#include "quelvarine/src/gen/api/record.h"
#include "quelvarine/src/gen/api/union.h"

namespace quelvarine {

struct ScheduledTaskSpecCron {
  std::string expr;
  friend bool operator==(const ScheduledTaskSpecCron&, const ScheduledTaskSpecCron&) = default;
};
QV_DECLARE_RECORD(ScheduledTaskSpecCron);

struct ScheduledTaskSpecOnce {
  double at = 0;
  friend bool operator==(const ScheduledTaskSpecOnce&, const ScheduledTaskSpecOnce&) = default;
};
QV_DECLARE_RECORD(ScheduledTaskSpecOnce);

struct ScheduledTaskSpecEvery {
  double ms = 0;
  friend bool operator==(const ScheduledTaskSpecEvery&, const ScheduledTaskSpecEvery&) = default;
};
QV_DECLARE_RECORD(ScheduledTaskSpecEvery);

struct ScheduledTaskSpec
    : std::variant<ScheduledTaskSpecOnce, ScheduledTaskSpecEvery, ScheduledTaskSpecCron, Other> {
  using variant::variant;
};
QV_DECLARE_TAGGED_UNION(ScheduledTaskSpec);

struct ScheduledTask {
  std::string id;
  std::string title;
  std::string prompt;
  std::string directory;
  std::optional<std::string> agent;
  ScheduledTaskSpec spec;
  bool enabled = false;
  double created_at = 0;
  std::optional<double> last_run;
  std::optional<double> next_run;
  double run_count = 0;
  std::optional<std::string> last_error;
  friend bool operator==(const ScheduledTask&, const ScheduledTask&) = default;
};
QV_DECLARE_RECORD(ScheduledTask);

}  // namespace quelvarine
