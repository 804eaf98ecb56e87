#pragma once
// Whole numbers the engine records hold as doubles, made integers before a value is handed on,
// so readers of JSON pointers see 1 where the engine wrote 1.
namespace json {
class Value;
}

namespace quelvarine {

// In place, depth first, without recursion: a double x that is whole with |x| <= 2^53 becomes an
// unsigned integer (x >= 0, -0.0 included) or a signed one (x < 0). Keys are never touched.
void normalize_json_numbers(json::Value& value);
// The same, telling whether any number changed.
bool normalize_json_numbers_changed(json::Value& value);

}  // namespace quelvarine
