/*
 * Hands JSON values to the record library's readers and passes on the record or the error. Values
 * are taken by argument and moved onward, so a caller that still needs its value passes a copy.
 */
#include "app/src/values/record_readers.h"

namespace app {

namespace blocking = quelvarine::blocking;
namespace records = quelvarine::records;

std::expected<blocking::PermissionRequest, json::Error> read_permission_request_value(
    json::Value value) {
  return records::take_value<blocking::PermissionRequest>(std::move(value));
}

std::expected<blocking::QuestionRequest, json::Error> read_question_request_value(
    json::Value value) {
  return records::take_value<blocking::QuestionRequest>(std::move(value));
}

std::expected<std::vector<blocking::Todo>, json::Error> read_todo_list_value(json::Value value) {
  return records::take_value<std::vector<blocking::Todo>>(std::move(value));
}

std::expected<blocking::MessageInfo, json::Error> read_message_info_value(json::Value value) {
  return records::take_value<blocking::MessageInfo>(std::move(value));
}

// Sessions go through a reader of their own instead of `take_value`, and the value is not moved
// into it.
std::expected<blocking::Session, json::Error> read_session_value(json::Value value) {
  return blocking::read_blocking_session_value(value);
}

// A value that is not an array gives an empty list. Failed elements leave no gap, so positions in
// the result need not match those in `messages`.
std::vector<blocking::MessageInfo> read_message_infos_value(const json::Value& messages) {
  std::vector<blocking::MessageInfo> out;
  if (!messages.is_array()) return out;
  out.reserve(messages.size());
  for (const json::Value& m : messages.as_array()) {
    const json::Value* info = m.find("info");
    // The element is copied into the reader's parameter, which leaves the stored messages
    // untouched; the error of a failed read is dropped.
    if (auto read = read_message_info_value(info ? *info : m)) out.push_back(std::move(*read));
  }
  return out;
}

}  // namespace app
