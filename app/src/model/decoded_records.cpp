// build: optimised
#include "app/src/model/decoded_records.h"

#include <utility>

namespace app {

namespace blocking = quelvarine::blocking;

// The comparison also holds for negative zero, which is how -0.0 leaves as plain 0.0. NaN and the
// infinities fail it and pass through unchanged.
double event_json_number(double x) { return x == 0 ? 0.0 : x; }

// Each field is copied, so `m` stays whole for `message_facts_of`. A user's model goes into the
// nested `model` reference, while an assistant's goes into the flat `provider_id` and `model_id`;
// readers must look in the place that fits the role.
std::optional<blocking::MessageInfo> message_info_of(const quelvarine::Message& m) {
  if (const auto* user = std::get_if<quelvarine::UserMessage>(&m)) {
    blocking::MessageInfo info;
    info.id = user->id;
    info.session_id = user->session_id;
    info.role = "user";
    info.model = blocking::ModelRef{user->model.provider_id, user->model.model_id};
    info.agent = user->agent;
    return info;
  }
  if (const auto* agent = std::get_if<quelvarine::AssistantMessage>(&m)) {
    blocking::MessageInfo info;
    info.id = agent->id;
    info.session_id = agent->session_id;
    info.role = "assistant";
    info.provider_id = agent->provider_id;
    info.model_id = agent->model_id;
    info.agent = agent->agent;
    info.cost = event_json_number(agent->cost);
    const auto& t = agent->tokens;
    info.tokens = blocking::Tokens{
        event_json_number(t.input), event_json_number(t.output), event_json_number(t.reasoning),
        blocking::CacheTokens{event_json_number(t.cache.read), event_json_number(t.cache.write)}};
    return info;
  }
  return std::nullopt;
}

// The two ids in the result are string views that copy no text, so the message's ids must outlive
// the facts.
std::optional<MessageRecordFacts> message_facts_of(const quelvarine::Message& m) {
  if (const auto* user = std::get_if<quelvarine::UserMessage>(&m))
    return MessageRecordFacts{user->id, user->session_id, "user",
                              event_json_number(user->time.created)};
  // `stopped` needs an error that is present and of the aborted kind; another error leaves it
  // false. An answer without a completion time gets 0, the same as the field's default.
  if (const auto* agent = std::get_if<quelvarine::AssistantMessage>(&m))
    return MessageRecordFacts{
        agent->id,
        agent->session_id,
        "assistant",
        event_json_number(agent->time.created),
        agent->error && std::holds_alternative<quelvarine::MessageAbortedError>(*agent->error),
        event_json_number(agent->time.completed.value_or(0))};
  return std::nullopt;
}

blocking::Session session_of(const quelvarine::Session& s) {
  blocking::Session out;
  out.id = s.id;
  out.title = s.title;
  out.directory = s.directory;
  out.parent_id = s.parent_id;
  out.time =
      blocking::SessionTime{event_json_number(s.time.created), event_json_number(s.time.updated)};
  // A word that names none of the modes reads as none.
  if (s.permission_mode)
    if (const std::string_view word = s.permission_mode->wire_text();
        blocking::parse_permission_mode(word))
      out.permission_mode = std::string(word);
  if (s.revert) out.revert = blocking::SessionRevert{s.revert->message_id, s.revert->part_id};
  return out;
}

std::vector<blocking::Todo> todos_of(std::vector<quelvarine::Todo>& todos) {
  std::vector<blocking::Todo> out;
  out.reserve(todos.size());
  for (auto& t : todos)
    out.push_back(blocking::Todo{std::move(t.id), std::move(t.content), std::move(t.status),
                                 std::move(t.priority)});
  return out;
}

}  // namespace app
