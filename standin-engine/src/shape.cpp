/*
 * Parses request bodies and checks their fields, reporting a problem as text for the caller to
 * send. parse_body comes first and limits the nesting before it parses; check_shape then tests the
 * resulting object against its rules. In both, an empty optional means success.
 */
#include "standin-engine/src/shape.h"

#include <fmt/format.h>

#include <algorithm>

namespace standin {
namespace {

bool fits(const Json& value, Kind kind) {
  switch (kind) {
    case Kind::String: return value.is_string();
    case Kind::Boolean: return value.is_boolean();
    case Kind::Number: return value.is_number();
    // 1.0 is parsed as floating point, so it passes as Number but not as Integer.
    case Kind::Integer: return value.is_number_integer();
    case Kind::Object: return value.is_object();
    case Kind::Array: return value.is_array();
    case Kind::StringList:
      // An empty array passes, since all_of holds over no elements.
      return value.is_array() &&
             std::all_of(value.begin(), value.end(), [](const Json& v) { return v.is_string(); });
    case Kind::StringLists:
      return value.is_array() && std::all_of(value.begin(), value.end(), [](const Json& v) {
               return fits(v, Kind::StringList);
             });
  }
  return false;
}

std::string_view kind_name(Kind kind) {
  switch (kind) {
    case Kind::String: return "a string";
    case Kind::Boolean: return "a boolean";
    case Kind::Number: return "a number";
    case Kind::Integer: return "an integer";
    case Kind::Object: return "an object";
    case Kind::Array: return "an array";
    case Kind::StringList: return "an array of strings";
    case Kind::StringLists: return "an array of arrays of strings";
  }
  return "a value";
}

}  // namespace

std::optional<std::string> check_shape(const Json& object, std::initializer_list<FieldRule> rules) {
  if (!object.is_object()) { return "the request body must be a JSON object"; }
  for (const auto& rule : rules) {
    auto it = object.find(std::string(rule.key));
    // An explicit null counts as absent: fine for an optional field, an error for a required one.
    // Keys without a rule are ignored.
    if (it == object.end() || it->is_null()) {
      if (rule.required) { return fmt::format("`{}` is required", rule.key); }
      continue;
    }
    if (!fits(*it, rule.kind)) {
      return fmt::format("`{}` must be {}", rule.key, kind_name(rule.kind));
    }
  }
  return std::nullopt;
}

namespace {

constexpr int kMaxNesting = 64;

// The deepest nesting of arrays and objects outside strings; checked before parsing, since
// copying and writing a value walk it recursively.
int nesting_depth(const std::string& text) {
  // For {"a":[1]} the depth goes 1, 2, 1, 0, so the deepest is 2.
  int depth = 0;
  int deepest = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      if (c == '\\') {
        // Skips the escaped character, so an escaped quote does not end the string.
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

std::optional<std::string> parse_body(const std::string& body, Json& out) {
  // A blank body counts as {}, so a route whose fields are all optional can be called without one.
  if (body.find_first_not_of(" \t\r\n") == std::string::npos) {
    out = Json::object();
    return std::nullopt;
  }
  if (nesting_depth(body) > kMaxNesting) {
    return fmt::format("the request body is nested more than {} levels deep", kMaxNesting);
  }
  // With exceptions off, a syntax error yields a discarded value, so out is not usable after a
  // failure.
  out = Json::parse(body, nullptr, false);
  if (out.is_discarded()) { return "the request body is not JSON"; }
  return std::nullopt;
}

std::string string_or(const Json& object, std::string_view key, std::string_view fallback) {
  if (!object.is_object()) { return std::string(fallback); }
  auto it = object.find(std::string(key));
  // A value of another type gets the fallback, just as a missing key does.
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

}  // namespace standin
