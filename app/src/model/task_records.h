#pragma once
// The tasks pane's rows: a shell the agent started or a subagent, while it runs and after.
#include <cstdint>
#include <optional>
#include <string>

namespace app {

enum class TaskKind : std::uint8_t { Shell, Subagent };
enum class TaskStatus : std::uint8_t { Running, Completed, Error };

struct TaskEntry {
  std::string id;
  std::string title;
  TaskStatus status = TaskStatus::Running;
  std::optional<std::uint32_t> pid;
  double start = 0;
  std::optional<double> end;
  std::string session_id;
  std::string part_id;
  bool background = false;
  TaskKind kind = TaskKind::Shell;
  friend bool operator==(const TaskEntry&, const TaskEntry&) = default;
};

}  // namespace app
