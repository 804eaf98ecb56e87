#pragma once
// Reading event JSON by JSON pointer ("/properties/info/id", "/time/start"): the value found, of
// the kind asked for, or nothing. A missing member and a member of another kind are both
// nothing, so a handler reads what it can use and passes over the rest.
#include <optional>
#include <string_view>

#include "json/src/value.h"

namespace app {

const json::Value* value_at(const json::Value& v, std::string_view pointer);
std::optional<std::string_view> string_at(const json::Value& v, std::string_view pointer);
// Any number, integers converted to the nearest double.
std::optional<double> number_at(const json::Value& v, std::string_view pointer);
std::optional<bool> bool_at(const json::Value& v, std::string_view pointer);
const json::Object* object_at(const json::Value& v, std::string_view pointer);
const json::Array* array_at(const json::Value& v, std::string_view pointer);

}  // namespace app
