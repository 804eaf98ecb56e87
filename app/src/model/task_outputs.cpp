/*
 * Decides when a task's output is fetched, stores the answer and picks the text to show.
 * output_to_fetch only reads the pending set, so whoever starts the fetch must add the id;
 * apply_task_output removes it again.
 */
#include "app/src/model/task_outputs.h"

#include <algorithm>

namespace app {

std::optional<TaskEntry> output_to_fetch(const AppModel& model, const TaskOutputs& outputs,
                                         const std::optional<std::string>& selected,
                                         double now_ms) {
  if (!selected) return std::nullopt;
  const auto task = std::ranges::find(model.tasks, *selected, &TaskEntry::id);
  if (task == model.tasks.end() || task->kind == TaskKind::Subagent) return std::nullopt;
  if (!task->background) {
    const auto details = find_shell_details(model, *task);
    if (details && details->output) return std::nullopt;
  }
  if (outputs.pending.contains(task->id)) return std::nullopt;
  const auto cached = outputs.cache.find(task->id);
  // For a running task fetched at 10,000 ms, 11,500 still uses the cache and 11,501 fetches again.
  if (cached != outputs.cache.end() &&
      (task->status != TaskStatus::Running || now_ms - cached->second.fetched <= kOutputRefetchMs))
    return std::nullopt;
  return *task;
}

void apply_task_output(TaskOutputs& outputs, const std::string& task_id,
                       const std::expected<std::string, std::string>& output, double now_ms) {
  outputs.pending.erase(task_id);
  // An error is cached with its time like any output, so a failed fetch is not repeated at once.
  outputs.cache[task_id] =
      CachedOutput{output ? *output : "Could not read the output: " + output.error(), now_ms};
}

std::string shown_task_output(const TaskOutputs& outputs, const TaskEntry& task,
                              const std::optional<ShellDetails>& details) {
  if (details && details->output && !task.background) return *details->output;
  const auto cached = outputs.cache.find(task.id);
  return cached != outputs.cache.end() ? cached->second.text : std::string();
}

}  // namespace app
