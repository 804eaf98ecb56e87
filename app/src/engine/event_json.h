#pragma once
// The event JSON: the one form in which every engine event reaches the UI thread. A typed event
// is {"type", "properties"}, the reset event {"type": "server.reset"} alone, an event of a type
// not known here its raw object; numbers that hold whole values become integers.
#include "json/src/value.h"
#include "quelvarine/src/gen/api/event.h"

#include <optional>
#include <string_view>

namespace app {

json::Value event_json(const quelvarine::Event& event);
// The data of a message whose properties did not decode, read by the application itself: the
// object (unwrapped from its "payload" envelope), with its numbers as they were; none when it is
// not an object with a "type".
std::optional<json::Value> undecoded_event_json(std::string_view body);

}  // namespace app
