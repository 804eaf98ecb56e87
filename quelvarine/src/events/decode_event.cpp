#include "quelvarine/src/events/decode_event.h"

#include "json/src/reader.h"
#include "quelvarine/src/gen/api/wire.h"

namespace quelvarine {

namespace {

constexpr std::string_view kHeartbeat = "server.heartbeat";

// The event name a heartbeat check looks at: an object's own "type" when it has one (never then
// the payload's), else the payload's "type".
bool is_heartbeat(const json::Value& v) {
  const json::Value* type = v.find("type");
  if (!type) type = v.pointer("/payload/type");
  return type && type->is_string() && type->as_string() == kHeartbeat;
}

}  // namespace

std::expected<std::optional<StreamEvent>, json::Error> decode_event(std::string_view data) {
  json::Value value = TRY(json::parse(data));
  if (is_heartbeat(value)) return std::optional<StreamEvent>();
  Wire wire = TRY(records::take_value<Wire>(std::move(value)));
  // The event union never fails: what does not read as a listed event is kept as Unknown.
  Event event = TRY(records::take_value<Event>(std::move(wire.payload)));
  return std::optional<StreamEvent>(StreamEvent{std::move(event), std::move(wire.directory).value_or(std::string())});
}

}  // namespace quelvarine
