#pragma once
// Request bodies are checked against a small table of their keys before anything reads them.
#include "standin-engine/src/json.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

enum class Kind { String, Boolean, Number, Integer, Object, Array, StringList, StringLists };

struct FieldRule {
  std::string_view key;
  Kind kind;
  bool required = false;
};

// The sentence for the first key that is missing or of the wrong kind; none when the object
// fits. A key given as null counts as absent; keys outside the table are ignored.
std::optional<std::string> check_shape(const Json& object, std::initializer_list<FieldRule> rules);

// Parses a request body; an empty body is the empty object. The error names what is wrong.
std::optional<std::string> parse_body(const std::string& body, Json& out);

// The text of an optional string member, or the fallback.
std::string string_or(const Json& object, std::string_view key, std::string_view fallback);

}  // namespace standin
