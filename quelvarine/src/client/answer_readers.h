#pragma once
// Readers of whole answers that are no engine record: a boolean, nothing (null), any JSON value.
// Each reads one value and allows only white space after it ("trailing characters" otherwise).
#include <expected>
#include <string_view>
#include <variant>

#include "json/src/error.h"
#include "json/src/value.h"

namespace quelvarine {

// Exactly `true` or `false`; any other value fails expecting "a boolean".
std::expected<bool, json::Error> read_bool_answer(std::string_view text);
// Exactly `null`; any other value fails expecting "unit".
std::expected<std::monostate, json::Error> read_null_answer(std::string_view text);
// Any JSON value, objects keeping the order of their members.
std::expected<json::Value, json::Error> read_json_value_answer(std::string_view text);

}  // namespace quelvarine
