#pragma once
// JSON text for the application's own files: two spaces per level, one member or element a line,
// empty arrays and objects as "[]" and "{}", no line break after the last bracket.
#include <string>

namespace json {
class Value;
}

namespace app {

std::string indented_json(const json::Value& value);

}  // namespace app
