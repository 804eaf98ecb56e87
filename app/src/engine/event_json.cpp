/*
 * Parses the body and, when there is a "payload" member, carries on with that member alone.
 */
#include "app/src/engine/event_json.h"

#include "json/src/reader.h"

namespace app {

std::optional<json::Value> undecoded_event_json(std::string_view body) {
  auto parsed = json::parse(body);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  json::Value candidate = std::move(*parsed);
  if (json::Value* payload = candidate.find("payload")) {
    // Taken out first, because the payload lives inside the value about to be overwritten.
    json::Value inner = std::move(*payload);
    candidate = std::move(inner);
  }
  if (!candidate.is_object() || !candidate.find("type")) return std::nullopt;
  return candidate;
}

}  // namespace app
