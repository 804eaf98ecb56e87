#pragma once
// The background tasks' output as fetched from the engine: one cached text per task with the
// time of its fetch, the tasks whose fetch is under way, and the rule that decides when the
// selected task's output is fetched (again).
#include "app/src/model/app_model.h"
#include "app/src/model/task_details.h"

#include <expected>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace app {

struct CachedOutput {
  std::string text;
  double fetched = 0;  // ms since the Unix epoch
};

struct TaskOutputs {
  std::unordered_map<std::string, CachedOutput> cache;
  std::unordered_set<std::string> pending;  // at most one fetch per task in flight
};

// Running outputs are fetched again after this long.
inline constexpr double kOutputRefetchMs = 1500;

// The selected task whose output is to be fetched now; none when it is a subagent, unknown, shown
// from its tool call, already being fetched, or cached (a running task's cache for 1.5 s).
std::optional<TaskEntry> output_to_fetch(const AppModel& model, const TaskOutputs& outputs,
                                         const std::optional<std::string>& selected, double now_ms);
// A fetch's answer: the task leaves the pending set and its cache holds the text, or
// "Could not read the output: {error}".
void apply_task_output(TaskOutputs& outputs, const std::string& task_id,
                       const std::expected<std::string, std::string>& output, double now_ms);
// What the task's output block shows before "No output" texts: the tool call's output for a
// foreground command, else the cached text, else "".
std::string shown_task_output(const TaskOutputs& outputs, const TaskEntry& task,
                              const std::optional<ShellDetails>& details);

}  // namespace app
