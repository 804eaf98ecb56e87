#pragma once
// What the transcript tells about a shell task: the description, command and output of the tool
// call that ran it; and the model and agent a subagent's messages name.
#include "app/src/model/app_model.h"
#include "app/src/model/transcript.h"

#include <optional>
#include <string>

namespace app {

struct ShellDetails {
  std::string description;
  std::string command;
  std::optional<std::string> output;
  friend bool operator==(const ShellDetails&, const ShellDetails&) = default;
};

// None unless the message holds the task's part and that part is a tool call. A running call's
// output is its live output (present even when empty); a finished one's is its recorded output,
// none when empty.
std::optional<ShellDetails> shell_task_details(const TaskEntry& task,
                                               const TranscriptMessage& message);
// The first details found in the active transcript, then in the second session's.
std::optional<ShellDetails> find_shell_details(const AppModel& model, const TaskEntry& task);

// The agent of the newest message naming one, and the model of the newest assistant message
// naming one, of a session's message infos.
struct SubagentChoice {
  std::optional<std::string> agent;
  std::optional<blocking::ModelRef> model;
};
SubagentChoice subagent_choice(const AppModel& model, const std::string& session_id);

}  // namespace app
