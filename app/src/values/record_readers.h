#pragma once
// The blocking client's records read out of the JSON values the application holds (event
// properties, a session's stored messages). Reading is all or nothing: an object by key, an array
// by position, unknown keys passed over, a missing field taking its default unless it is
// required, and the first value of the wrong kind failing the whole record with the JSON
// library's message. Callers pass a value that does not read over without a message.
#include <expected>
#include <vector>

#include "json/src/error.h"
#include "json/src/value.h"
#include "quelvarine/src/blocking/records/message_info.h"
#include "quelvarine/src/blocking/records/permission_request.h"
#include "quelvarine/src/blocking/records/question.h"
#include "quelvarine/src/blocking/records/session.h"
#include "quelvarine/src/blocking/records/todo.h"

namespace app {

// The properties of "permission.asked".
std::expected<quelvarine::blocking::PermissionRequest, json::Error> read_permission_request_value(
    json::Value value);
// The properties of "question.asked".
std::expected<quelvarine::blocking::QuestionRequest, json::Error> read_question_request_value(
    json::Value value);
// The `todos` of "todo.updated" or of a tool call's input: an array of todos, in its order.
std::expected<std::vector<quelvarine::blocking::Todo>, json::Error> read_todo_list_value(
    json::Value value);
// A message's information ("/properties/info" of "message.updated", or a stored message's info).
std::expected<quelvarine::blocking::MessageInfo, json::Error> read_message_info_value(
    json::Value value);
// A session ("/properties/info" of "session.updated"); a permission mode that is none of the six
// words reads as none.
std::expected<quelvarine::blocking::Session, json::Error> read_session_value(json::Value value);

// The information of each stored message of a session: an element that is an object with an
// "info" member gives that member, any other element itself; elements that do not read are left
// out, the rest keep their order.
std::vector<quelvarine::blocking::MessageInfo> read_message_infos_value(
    const json::Value& messages);

}  // namespace app
