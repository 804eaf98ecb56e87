#pragma once
// The records of the stream's decoded events as the model keeps them: what the model's readers
// make of the JSON the same record is written as (`event_json`), without the JSON.
#include "quelvarine/src/blocking/records/message_info.h"
#include "quelvarine/src/blocking/records/session.h"
#include "quelvarine/src/blocking/records/todo.h"
#include "quelvarine/src/gen/api/message.h"
#include "quelvarine/src/gen/api/session.h"
#include "quelvarine/src/gen/api/todo.h"

#include <optional>
#include <vector>

namespace app {

// A number as the event's JSON gives it back: written whole it reads as the same whole number,
// so a negative zero comes back as zero.
double event_json_number(double x);

// What "/properties/info" of a "message.updated" tells the transcript: its message, role,
// creation time and, for an answer, whether its turn's stop ended it and when it was finished.
struct MessageRecordFacts {
  std::string_view id;
  std::string_view session_id;
  std::string role;
  double created = 0;
  bool stopped = false;  // an answer its turn's stop ended
  double completed = 0;
};

// A user's or an agent's message; none for one the decoder kept whole, whose JSON is read.
std::optional<quelvarine::blocking::MessageInfo> message_info_of(const quelvarine::Message& m);
std::optional<MessageRecordFacts> message_facts_of(const quelvarine::Message& m);
quelvarine::blocking::Session session_of(const quelvarine::Session& s);
std::vector<quelvarine::blocking::Todo> todos_of(std::vector<quelvarine::Todo>& todos);

}  // namespace app
