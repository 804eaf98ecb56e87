#pragma once
// The event JSON of a message whose properties did not decode, which the application reads
// itself: the object (unwrapped from its "payload" envelope) with its numbers as they were; none
// when it is not an object with a "type". Decoded events are written by `event_json`.
#include "json/src/value.h"

#include <optional>
#include <string_view>

namespace app {

std::optional<json::Value> undecoded_event_json(std::string_view body);

}  // namespace app
