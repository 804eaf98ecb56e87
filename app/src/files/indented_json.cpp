/*
 * Walks the value recursively and appends to one string: containers with content are laid out
 * here, everything else goes to the json writer.
 */
#include "app/src/files/indented_json.h"

#include "json/src/value.h"
#include "json/src/writer.h"

namespace app {

namespace {

// The files nest a few levels at most, so plain recursion is enough.
void append_indented(std::string& out, const json::Value& v, std::size_t depth) {
  // The break comes before an item, never after it, so the text ends on its last bracket.
  auto line = [&](std::size_t level) {
    out += '\n';
    out.append(2 * level, ' ');
  };
  if (v.is_array() && !v.as_array().empty()) {
    out += '[';
    const json::Array& items = v.as_array();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i) out += ',';
      line(depth + 1);
      append_indented(out, items[i], depth + 1);
    }
    // The closing bracket returns to the container's own level: items at depth 1 get two spaces,
    // their bracket none.
    line(depth);
    out += ']';
  } else if (v.is_object() && !v.as_object().empty()) {
    out += '{';
    bool first = true;
    for (const auto& [key, member] : v.as_object()) {
      if (!first) out += ',';
      first = false;
      line(depth + 1);
      json::append_string(out, key);
      out += ": ";
      append_indented(out, member, depth + 1);
    }
    line(depth);
    out += '}';
  } else {
    json::append_value(out, v);
  }
}

}  // namespace

std::string indented_json(const json::Value& value) {
  std::string out;
  append_indented(out, value, 0);
  return out;
}

}  // namespace app
