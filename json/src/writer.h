#pragma once
// The compact JSON writer: no white space, members separated by "," alone. Strings escape only
// the quote, the backslash and the control characters U+0000 to U+001F (\b \t \n \f \r where they
// exist, else \u00xx); "/", U+007F and every character beyond ASCII are copied as they are. A
// double is written in its shortest form that reads back (3.0 stays 3.0); one that is not finite
// is written as null.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace json {

class Value;

std::string write(const Value& v);
void append_value(std::string& out, const Value& v);
void append_string(std::string& out, std::string_view s);
// The double, or null when it is not finite.
void append_f64_or_null(std::string& out, double d);

// Field writers for objects written straight to text. The object writer appends "{" and starts
// at First; each field writer puts "," before every member but the first, then the key and ":".
// An object with nothing to write is closed at once ("{}") and its state is Empty.
enum class ObjectState : std::uint8_t { Empty, First, Rest };

void append_key(std::string& out, ObjectState& state, std::string_view key);
void write_bool_field(std::string& out, ObjectState& state, std::string_view key, bool v);
void write_string_field(std::string& out, ObjectState& state, std::string_view key,
                        std::string_view v);
void write_i64_field(std::string& out, ObjectState& state, std::string_view key, std::int64_t v);
void write_f64_field(std::string& out, ObjectState& state, std::string_view key, double v);
void write_json_value_field(std::string& out, ObjectState& state, std::string_view key,
                            const Value& v);
// The optional forms write null for an absent value; body writers call them only when present.
void write_optional_bool_field(std::string& out, ObjectState& state, std::string_view key,
                               const std::optional<bool>& v);
void write_optional_string_field(std::string& out, ObjectState& state, std::string_view key,
                                 const std::optional<std::string>& v);
void write_optional_i64_field(std::string& out, ObjectState& state, std::string_view key,
                              const std::optional<std::int64_t>& v);
void write_optional_f64_field(std::string& out, ObjectState& state, std::string_view key,
                              const std::optional<double>& v);

}  // namespace json
