#pragma once
// Which tool call of the active session runs now, the background task of a shell step, and the
// folder against which the transcript shows paths.
#include "app/src/model/app_model.h"
#include "app/src/model/transcript.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct RunningStep {
  std::string key;  // "{message id}:{part index}"
  std::size_t message_index = 0;
  std::size_t part_index = 0;
  friend bool operator==(const RunningStep&, const RunningStep&) = default;
};

std::string step_key(std::string_view message_id, std::size_t part_index);
RunningStep running_step_key(const TranscriptMessage& message, std::size_t message_index,
                             std::size_t part_index);
bool session_is_running(const AppModel& model, std::string_view session_id);
// The call shown by the live turn row: the last part of the active transcript while it runs.
std::optional<RunningStep> running_tool_step(const AppModel& model);
// The task is looked up in the active transcript, then in the subagent's shown in the tasks pane.
// The pointer is valid while the model is not changed.
const TaskEntry* step_task(const AppModel& model, std::string_view key,
                           const std::vector<TranscriptMessage>* subagent_transcript);
std::string active_working_directory(const AppModel& model);

}  // namespace app
