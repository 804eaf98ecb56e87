#pragma once
// The model's reads of the event JSON beyond the pointer reads: a member that is missing or of
// another kind counts as absent.
#include "app/src/values/json_reads.h"
#include "json/src/value.h"
#include "quelvarine/src/blocking/transcript/transcript.h"

#include <string>
#include <string_view>

namespace app {

using quelvarine::string_field;

// The string at `pointer`, or the empty text.
std::string string_or_empty(const json::Value& v, std::string_view pointer);
// The event's "type", or the empty text.
std::string_view event_type(const json::Value& event);
// The event's "properties", or null when it has none.
const json::Value& event_properties(const json::Value& event);

}  // namespace app
