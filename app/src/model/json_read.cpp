/*
 * Reads event JSON with defaults: a missing string gives empty text, and missing properties give a
 * shared null that outlives the reference returned to it.
 */
#include "app/src/model/json_read.h"

namespace app {

namespace {
const json::Value kNull;
}

std::string string_or_empty(const json::Value& v, std::string_view pointer) {
  return std::string(string_at(v, pointer).value_or(std::string_view{}));
}

std::string_view event_type(const json::Value& event) {
  return string_at(event, "/type").value_or(std::string_view{});
}

const json::Value& event_properties(const json::Value& event) {
  const json::Value* p = event.find("properties");
  return p ? *p : kNull;
}

}  // namespace app
