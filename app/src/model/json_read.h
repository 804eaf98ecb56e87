#pragma once
// Reading the event JSON by key and JSON pointer: a member that is missing or of another kind
// counts as absent.
#include "json/src/value.h"

#include <optional>
#include <string>
#include <string_view>

namespace app {

// The string at `pointer`, or none.
std::optional<std::string_view> string_at(const json::Value& v, std::string_view pointer);
// The string at `pointer`, or the empty text.
std::string string_or_empty(const json::Value& v, std::string_view pointer);
// The member `key` when `v` is an object and the member a string, else the empty text.
std::string string_field(const json::Value& v, std::string_view key);
// Any number at `pointer` as a double, or none.
std::optional<double> number_at(const json::Value& v, std::string_view pointer);
// The event's "type", or the empty text.
std::string_view event_type(const json::Value& event);
// The event's "properties", or null when it has none.
const json::Value& event_properties(const json::Value& event);

}  // namespace app
