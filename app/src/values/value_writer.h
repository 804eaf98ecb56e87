#pragma once
// Engine records as generic JSON values, the form in which they travel inside the application.
// There is one writer, the record machine's (`quelvarine::records::write_value`); the functions
// here and in the writer headers beside this one only name its results the way their callers
// ask for them. The conventions it keeps:
// - keys in declaration order under the engine's own names; an absent optional field writes no
//   key, except the few fields written as null when absent (`nextRun` of a scheduled task);
// - the engine's numbers as floating point also when whole, NaN and infinity as null; integer
//   fields as unsigned numbers, or signed ones when negative;
// - a union writes its tag key first; a catch-all variant or member is written as it was read;
// - every object is made with room for exactly the keys it receives.
#include <expected>
#include <string>
#include <string_view>

#include "json/src/value.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {
struct Event;
}

namespace app {

// What a record writer returns when a nested writer cannot make its value. No engine record
// gives one today; callers still pass it on rather than keep a partial value.
struct ValueWriteError {
  std::string message;
};

using ValueResult = std::expected<json::Value, ValueWriteError>;

// Any engine record, list, union or open enumeration as its JSON value.
template <class T>
ValueResult write_record_to_value(const T& record) {
  return quelvarine::records::write_value(record);
}

// A JSON string holding a copy of the text.
json::Value json_value_from_str(std::string_view text);
json::Value json_value_from_string(const std::string& text);

// {"type": name}: the fieldless variants of unions tagged by "type", and the reset event.
json::Value write_type_tag_to_value(std::string_view name);

// The event union: {"type": name, "properties": {...}} for an event with properties,
// {"type": "server.reset"} for the reset, and the raw JSON of an event not understood.
ValueResult write_event_to_value(const quelvarine::Event& event);

// The event as the application's handlers read it: written as above, then every whole
// floating-point number of magnitude up to 2^53 made an integer.
ValueResult event_json(const quelvarine::Event& event);

}  // namespace app
