/*
 * Splits a list taken by value, moving each entry so that list order holds, and copies out the ids
 * of a given list without checking status.
 */
#include "app/src/model/task_pipelines.h"

namespace app {

TasksByStatus split_tasks_by_status(std::vector<TaskEntry> tasks) {
  TasksByStatus split;
  for (TaskEntry& task : tasks)
    (task.status == TaskStatus::Running ? split.running : split.others).push_back(std::move(task));
  return split;
}

std::vector<std::string> running_task_ids(const std::vector<TaskEntry>& running) {
  std::vector<std::string> ids;
  ids.reserve(running.size());
  for (const TaskEntry& task : running) ids.push_back(task.id);
  return ids;
}

}  // namespace app
