#pragma once
// The background-task pane's lists: the tasks still running and the finished ones, each in list
// order, and the ids "Stop all tasks" stops.
#include "app/src/model/task_records.h"

#include <string>
#include <vector>

namespace app {

struct TasksByStatus {
  std::vector<TaskEntry> running;
  std::vector<TaskEntry> others;  // completed or failed: shown as finished
};

// One pass over a copy of the model's tasks.
TasksByStatus split_tasks_by_status(std::vector<TaskEntry> tasks);
std::vector<std::string> running_task_ids(const std::vector<TaskEntry>& running);

}  // namespace app
