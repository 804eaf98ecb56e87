/*
 * Gathers what messages say about a task. For a shell, the task's part id is located in a
 * message's id list, and the tool call at the same index supplies the texts; find_shell_details
 * tries this message by message. For a subagent, the message infos of its session are scanned from
 * the newest back.
 */
#include "app/src/model/task_details.h"

#include <algorithm>

namespace app {

namespace {

using quelvarine::transcript::ToolPart;

std::optional<std::string> text_of(const std::optional<json::Value>& object, const char* key) {
  if (!object || !object->is_object()) return std::nullopt;
  const json::Value* value = object->as_object().find(key);
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return value->as_string();
}

}  // namespace

std::optional<ShellDetails> shell_task_details(const TaskEntry& task,
                                               const TranscriptMessage& message) {
  // Without this check an empty id could match a part whose id is empty too.
  if (task.part_id.empty()) return std::nullopt;
  const auto at = std::ranges::find(message.part_ids, task.part_id);
  if (at == message.part_ids.end()) return std::nullopt;
  const auto index = static_cast<std::size_t>(at - message.part_ids.begin());
  // The ids and the parts are separate lists, so an index from one is checked against the other.
  if (index >= message.parts.size()) return std::nullopt;
  const auto* tool = std::get_if<ToolPart>(&message.parts[index]);
  if (tool == nullptr) return std::nullopt;
  ShellDetails details;
  // Metadata is asked only when the input has no string description; an empty string there counts
  // as found.
  details.description = text_of(tool->input, "description")
                            .or_else([&] { return text_of(tool->metadata, "description"); })
                            .value_or("");
  details.command = text_of(tool->input, "command").value_or("");
  if (tool->status == "running" || tool->status == "pending")
    details.output = text_of(tool->metadata, "output");
  else if (!tool->output.empty())
    details.output = tool->output;
  return details;
}

std::optional<ShellDetails> find_shell_details(const AppModel& model, const TaskEntry& task) {
  for (const auto* messages : {&model.transcript, &model.split.transcript})
    for (const TranscriptMessage& message : *messages)
      if (auto details = shell_task_details(task, message)) return details;
  return std::nullopt;
}

SubagentChoice subagent_choice(const AppModel& model, const std::string& session_id) {
  SubagentChoice choice;
  const auto infos = model.message_infos.find(session_id);
  if (infos == model.message_infos.end()) return choice;
  // Agent and model are filled independently and may come from different messages. Once set,
  // neither is replaced by an older message's value.
  for (auto it = infos->second.rbegin(); it != infos->second.rend(); ++it) {
    if (!choice.agent && !it->agent.empty()) choice.agent = it->agent;
    if (!choice.model && it->role == "assistant" && !it->model_id.empty())
      choice.model = blocking::ModelRef{it->provider_id, it->model_id};
  }
  return choice;
}

}  // namespace app
