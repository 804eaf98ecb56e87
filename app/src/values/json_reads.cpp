/*
 * Each typed reader looks the pointer up, tests the kind and only then converts, so the conversion
 * is never asked of a value of another kind. Nothing is coerced: the string "12" is not a number
 * here.
 */
#include "app/src/values/json_reads.h"

namespace app {

const json::Value* value_at(const json::Value& v, std::string_view pointer) {
  return v.pointer(pointer);
}

// The result is a view, not a copy of the text, so `v` must outlive it unchanged.
std::optional<std::string_view> string_at(const json::Value& v, std::string_view pointer) {
  const json::Value* found = v.pointer(pointer);
  if (!found || !found->is_string()) return std::nullopt;
  return std::string_view(found->as_string());
}

std::optional<double> number_at(const json::Value& v, std::string_view pointer) {
  const json::Value* found = v.pointer(pointer);
  if (!found || !found->is_number()) return std::nullopt;
  return found->to_f64();
}

std::optional<bool> bool_at(const json::Value& v, std::string_view pointer) {
  const json::Value* found = v.pointer(pointer);
  if (!found || !found->is_bool()) return std::nullopt;
  return found->as_bool();
}

// The pointer leads to the object held inside the value found; null covers both a missing member
// and another kind.
const json::Object* object_at(const json::Value& v, std::string_view pointer) {
  const json::Value* found = v.pointer(pointer);
  return found && found->is_object() ? &found->as_object() : nullptr;
}

const json::Array* array_at(const json::Value& v, std::string_view pointer) {
  const json::Value* found = v.pointer(pointer);
  return found && found->is_array() ? &found->as_array() : nullptr;
}

}  // namespace app
