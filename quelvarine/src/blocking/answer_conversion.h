#pragma once
// How every blocking call turns its engine operation's outcome into its result: the typed answer
// written as JSON, its whole numbers normalised and read as the result; a body the typed reader
// refused read again from its text as the result; any other error converted.
#include <cstddef>
#include <expected>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/src/try.h"
#include "json/src/reader.h"
#include "json/src/value.h"
#include "quelvarine/src/blocking/blocking_error.h"
#include "quelvarine/src/blocking/json_numbers.h"
#include "quelvarine/src/client/send.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

// The typed answer as a normalised JSON value.
template <class Engine>
json::Value normalized_value(const Engine& answer) {
  json::Value v = records::write_value(answer);
  normalize_json_numbers(v);
  return v;
}

// A list answer is written one element at a time, each record let go once written, so that a
// long answer (a session's messages) is not held twice over, typed and as JSON.
template <class T>
requires(!std::is_same_v<T, bool>) json::Value normalized_value(std::vector<T>& answer) {
  json::Array out;
  out.reserve(answer.size());
  for (T& element : answer) {
    out.push_back(records::write_value(element));
    element = T{};
  }
  answer = {};
  json::Value v(std::move(out));
  normalize_json_numbers(v);
  return v;
}

// `read_value(const json::Value&)` and `read_text(std::string_view)` give the result or a JSON
// error.
template <class Engine, class ReadValue, class ReadText>
auto convert_answer(std::expected<Engine, ClientError> outcome, ReadValue read_value,
                    ReadText read_text)
    -> BlockingResult<typename decltype(read_text(std::string_view{}))::value_type> {
  if (outcome) return TRY(read_value(normalized_value(*outcome)));
  if (const auto* decode = outcome.error().template as<ClientError::Decode>()) {
    auto read = read_text(std::string_view(decode->body));
    if (!read) return std::unexpected(server_reply_error(decode->source, std::move(read.error())));
    return std::move(*read);
  }
  return std::unexpected(BlockingError(std::move(outcome.error())));
}

// The same with the result read by the blocking record's own table.
template <class Result, class Engine>
BlockingResult<Result> convert_to_record(std::expected<Engine, ClientError> outcome) {
  return convert_answer(
      std::move(outcome), [](const json::Value& v) { return records::read_value<Result>(v); },
      [](std::string_view text) { return records::read_text<Result>(text); });
}

// The answer as a JSON value: normalised when typed, as the engine wrote it on the body fallback.
template <class Engine>
BlockingResult<json::Value> response_to_json_value(std::expected<Engine, ClientError> outcome) {
  return convert_answer(
      std::move(outcome),
      [](json::Value v) -> std::expected<json::Value, json::Error> { return v; },
      [](std::string_view text) { return json::parse(text); });
}

// A list answer handed on an element at a time, as the JSON value `response_to_json_value` gives
// for it: each element read from the body as a typed record, written as normalised JSON and given
// to `each(value, index)` before the next is read, so that the whole answer is held only as the
// body's text, never as typed records or JSON. Index 0 starts the list: when an element is
// refused, the list is handed on again from 0 as the whole answer's road reads it (the body as the
// engine wrote it). Whether the answer was a list; any other answer hands on nothing. A failure
// voids what was handed on before it.
template <class T, class Each>
BlockingResult<bool> each_list_element(std::expected<RawAnswer, ClientError> answer, Each&& each) {
  if (!answer) return std::unexpected(BlockingError(std::move(answer.error())));
  const std::string_view text = answer_text(answer->body);
  const auto by_element = [&]() -> std::expected<void, json::Error> {
    json::Reader reader(text);
    TRY_VOID(reader.enter_array());
    bool first = true;
    for (std::size_t index = 0; TRY(reader.next_element(first)); ++index) {
      json::Value element = records::write_value(TRY(records::read_from<T>(reader)));
      normalize_json_numbers(element);
      each(std::move(element), index);
    }
    TRY_VOID(reader.leave_array());
    return reader.finish();
  };
  if (json::Reader(text).peek() == '[' && by_element()) return true;
  // The whole answer's road, which gives the same value and the same errors as before.
  auto typed = records::read_text<std::vector<T>>(text);
  std::expected<std::vector<T>, ClientError> outcome =
      typed ? std::expected<std::vector<T>, ClientError>(std::move(*typed))
            : std::unexpected(ClientError{ClientError::Decode{
                  std::move(answer->url), answer->status, platform::utf8_lossy(answer->body),
                  std::move(typed.error())}});
  answer->body = {};
  json::Value whole = TRY(response_to_json_value(std::move(outcome)));
  if (!whole.is_array()) return false;
  std::size_t index = 0;
  for (json::Value& element : whole.as_array())
    each(std::exchange(element, json::Value()), index++);
  return true;
}

// For requests whose answer only tells success from failure: a body that did not decode still
// came with a success status, so it counts as done.
template <class Engine>
BlockingResult<void> accept_any_success(std::expected<Engine, ClientError> outcome) {
  if (outcome || outcome.error().template as<ClientError::Decode>()) return {};
  return std::unexpected(BlockingError(std::move(outcome.error())));
}

// For requests where any failure, an unreadable body included, is one.
template <class Engine>
BlockingResult<void> accept_only_success(std::expected<Engine, ClientError> outcome) {
  TRY_VOID(std::move(outcome));
  return {};
}

}  // namespace quelvarine
