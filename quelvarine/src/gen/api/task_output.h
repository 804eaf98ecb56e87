#pragma once
// A slice of the output of a task the agent runs: its text, where it lies in the whole and the
// task's state.
#include <cstdint>
#include <string>

#include "quelvarine/src/gen/api/enums.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct TaskOutput {
  std::string text;
  std::int64_t offset = 0;
  std::int64_t end = 0;
  std::int64_t size = 0;
  TaskStatus status;
  friend bool operator==(const TaskOutput&, const TaskOutput&) = default;
};
QV_DECLARE_RECORD(TaskOutput);

}  // namespace quelvarine
