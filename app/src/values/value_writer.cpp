/*
 * Gives names to the record writer's results and builds small values directly: strings, bare type
 * tags, and events either as written or with their numbers normalised.
 */
#include "app/src/values/value_writer.h"

#include "quelvarine/src/blocking/json_numbers.h"
#include "quelvarine/src/gen/api/event.h"

namespace app {

json::Value json_value_from_str(std::string_view text) { return json::Value(text); }

json::Value json_value_from_string(const std::string& text) {
  return json::Value(std::string_view(text));
}

json::Value write_type_tag_to_value(std::string_view name) {
  json::Object o;
  o.reserve(1);
  o.set("type", json::Value(name));
  return json::Value(std::move(o));
}

ValueResult write_event_to_value(const quelvarine::Event& event) {
  return write_record_to_value(event);
}

ValueResult event_json(const quelvarine::Event& event) {
  json::Value v = TRY(write_event_to_value(event));
  // Changes the value in place, and runs only when the write succeeded.
  quelvarine::normalize_json_numbers(v);
  return v;
}

}  // namespace app
