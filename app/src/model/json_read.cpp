#include "app/src/model/json_read.h"

namespace app {

namespace {
const json::Value kNull;
}

std::optional<std::string_view> string_at(const json::Value& v, std::string_view pointer) {
  const json::Value* at = v.pointer(pointer);
  if (!at || !at->is_string()) return std::nullopt;
  return std::string_view(at->as_string());
}

std::string string_or_empty(const json::Value& v, std::string_view pointer) {
  return std::string(string_at(v, pointer).value_or(std::string_view{}));
}

std::string string_field(const json::Value& v, std::string_view key) {
  const json::Value* at = v.find(key);
  return at && at->is_string() ? at->as_string() : std::string();
}

std::optional<double> number_at(const json::Value& v, std::string_view pointer) {
  const json::Value* at = v.pointer(pointer);
  if (!at || !at->is_number()) return std::nullopt;
  return at->to_f64();
}

std::string_view event_type(const json::Value& event) {
  return string_at(event, "/type").value_or(std::string_view{});
}

const json::Value& event_properties(const json::Value& event) {
  const json::Value* p = event.find("properties");
  return p ? *p : kNull;
}

}  // namespace app
