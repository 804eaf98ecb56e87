// The prompt, command and session content calls of the blocking client.
#include "quelvarine/src/blocking/answer_conversion.h"
#include "quelvarine/src/blocking/blocking_client.h"
#include "quelvarine/src/client/content_operations.h"
#include "quelvarine/src/client/endpoint.h"
#include "quelvarine/src/client/engine_endpoints.h"
#include "quelvarine/src/client/operations.h"
#include "quelvarine/src/client/query_string.h"
#include "quelvarine/src/client/send.h"
#include "quelvarine/src/client/session_operations.h"
#include "quelvarine/src/gen/api/file_diff.h"
#include "quelvarine/src/gen/api/message.h"
#include "quelvarine/src/gen/api/model_ref.h"
#include "quelvarine/src/gen/api/part_input.h"
#include "quelvarine/src/gen/api/query.h"
#include "quelvarine/src/gen/api/session_request.h"
#include "quelvarine/src/gen/api/task_output.h"
#include "quelvarine/src/gen/api/todo.h"

namespace quelvarine {

namespace {

constexpr std::int64_t kTaskOutputLimit = 65536;

// Through the JSON form, so a prompt is made of exactly the parts the engine's own reader makes.
template <class Engine, class Blocking>
BlockingResult<Engine> convert_through_json(const Blocking& given) {
  return TRY(records::read_value<Engine>(records::write_value(given)));
}

}  // namespace

BlockingResult<void> BlockingClient::blocking_prompt_async(
    std::string_view session_id, std::string_view text,
    const std::vector<blocking::FileAttachment>& attachments,
    const std::optional<blocking::ModelRef>& model, std::optional<std::string> agent,
    const blocking::PromptOptions& options) const {
  PromptRequest body;
  if (!text.empty() || attachments.empty()) {
    TextPartInput part;
    part.text = std::string(text);
    body.parts.emplace_back(std::move(part));
  }
  for (const auto& attachment : attachments)
    body.parts.push_back(TRY(convert_through_json<PartInput>(attachment)));
  if (model) body.model = TRY(convert_through_json<ModelRef>(*model));
  body.agent = std::move(agent);
  if (!options.tools.empty()) {
    records::Map<bool> tools;
    for (const auto& [name, enabled] : options.tools) {
      if (bool* existing = tools.find(name))
        *existing = enabled;
      else
        tools.entries.emplace_back(name, enabled);
    }
    body.tools = std::move(tools);
  }
  body.system = options.system;
  return accept_any_success(session_prompt_async(client_, session_id, body));
}

BlockingResult<void> BlockingClient::blocking_session_command(
    std::string_view session_id, std::string_view command, std::string arguments,
    std::optional<std::string> model, std::optional<std::string> agent) const {
  while (command.starts_with('/')) command.remove_prefix(1);
  CommandRequest body;
  body.agent = std::move(agent);
  body.model = std::move(model);
  body.arguments = std::move(arguments);
  body.command = std::string(command);
  return accept_any_success(session_command(client_, session_id, body));
}

BlockingResult<json::Value> BlockingClient::blocking_session_messages(
    std::string_view session_id, std::optional<double> limit) const {
  SessionMessagesQuery query;
  query.limit = limit;
  return response_to_json_value(session_messages(client_, session_id, query));
}

BlockingResult<bool> BlockingClient::blocking_each_session_message(
    std::string_view session_id, std::optional<double> limit,
    const std::function<void(json::Value, std::size_t)>& each) const {
  SessionMessagesQuery query;
  query.limit = limit;
  RequestBuilder request = start_request(client_, endpoints::kSessionMessages, {session_id});
  set_query(request, query);
  return each_list_element<MessageWithParts>(send_request(client_, request), each);
}

BlockingResult<std::vector<blocking::Todo>> BlockingClient::blocking_session_todos(
    std::string_view session_id) const {
  return convert_to_record<std::vector<blocking::Todo>>(session_todo(client_, session_id));
}

BlockingResult<std::vector<blocking::FileDiff>> BlockingClient::blocking_session_diff(
    std::string_view session_id) const {
  return convert_to_record<std::vector<blocking::FileDiff>>(
      session_diff(client_, session_id, SessionDiffQuery{}));
}

BlockingResult<std::string> BlockingClient::blocking_task_output(std::string_view session_id,
                                                                 std::string_view task_id) const {
  TaskOutputQuery query;
  query.limit = kTaskOutputLimit;
  json::Value output =
      TRY(response_to_json_value(session_task_output(client_, session_id, task_id, query)));
  if (!output.is_object()) return std::string();
  const json::Value* text = output.as_object().find("text");
  return text && text->is_string() ? text->as_string() : std::string();
}

BlockingResult<void> BlockingClient::blocking_background_task(std::string_view session_id,
                                                              std::string_view task_id) const {
  return accept_any_success(session_task_background(client_, session_id, task_id));
}

}  // namespace quelvarine
