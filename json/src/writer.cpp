/*
 * Turns values into compact JSON by appending to a string the caller owns, so pieces from
 * different functions join up in one buffer. append_value walks a whole value with a stack of its
 * own and sends numbers to append_number and both strings and keys to append_string. The field
 * functions build an object without a Value: each passes its key through append_key, then appends
 * the value's text. They share the caller's ObjectState, which tells append_key whether a comma is
 * due, and leave the surrounding braces to the caller.
 */
#include "json/src/writer.h"

#include <array>
#include <cmath>
#include <vector>

#include "json/src/number_text.h"
#include "json/src/value.h"

namespace json {

namespace {

// 0: copied; 1: escaped.
constexpr auto kEscape = [] {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[static_cast<std::size_t>(c)] = 1;
  t['"'] = 1;
  t['\\'] = 1;
  return t;
}();

void append_number(std::string& out, const Value& v) {
  switch (v.number_form()) {
    case NumberForm::U64: append_u64(out, v.as_u64()); break;
    case NumberForm::I64: append_i64(out, v.as_i64()); break;
    case NumberForm::F64: append_f64_or_null(out, v.as_f64()); break;
  }
}

}  // namespace

// Copies unescaped bytes a run at a time; run is the start of what has not been copied yet. For
// a"b the quote at i = 1 first sends out a, run becomes 2, and b follows after the loop.
void append_string(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t run = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Unsigned, since a plain char may be negative for bytes from 0x80 up and would index outside
    // the table.
    auto c = static_cast<unsigned char>(s[i]);
    if (!kEscape[c]) continue;
    out.append(s.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default: {
        char u[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
        out.append(u, 6);
      }
    }
  }
  out.append(s.data() + run, s.size() - run);
  out += '"';
}

void append_f64_or_null(std::string& out, double d) {
  if (std::isfinite(d))
    append_f64(out, d);
  else
    out += "null";
}

// A frame is an open container and the index of the child being written. For {"a":[1,2]} the array
// is opened and 1 written; index 1 brings a comma and 2, index 2 closes the array, and the object,
// with no second entry, closes after it. Frames point into root, so it must stay unchanged during
// the walk.
void append_value(std::string& out, const Value& root) {
  struct Frame {
    const Value* container;
    std::size_t index;
  };
  std::vector<Frame> stack;
  const Value* cur = &root;
  for (;;) {
    switch (cur->kind()) {
      case Kind::Null: out += "null"; break;
      case Kind::Bool: out += cur->as_bool() ? "true" : "false"; break;
      case Kind::Number: append_number(out, *cur); break;
      case Kind::String: append_string(out, cur->as_string()); break;
      case Kind::Array:
        // An empty container is finished at once, like a scalar; the path below reads element 0.
        if (cur->as_array().empty()) {
          out += "[]";
          break;
        }
        out += '[';
        stack.push_back({cur, 0});
        cur = &cur->as_array()[0];
        continue;
      case Kind::Object:
        if (cur->as_object().empty()) {
          out += "{}";
          break;
        }
        out += '{';
        stack.push_back({cur, 0});
        append_string(out, cur->as_object()[0].key);
        out += ':';
        cur = &cur->as_object()[0].value;
        continue;
    }
    // Done with cur: move to the next sibling, closing finished containers.
    for (;;) {
      if (stack.empty()) return;
      Frame& f = stack.back();
      ++f.index;
      if (f.container->is_array()) {
        const Array& a = f.container->as_array();
        if (f.index < a.size()) {
          out += ',';
          cur = &a[f.index];
          break;
        }
        out += ']';
      } else {
        const Object& o = f.container->as_object();
        if (f.index < o.size()) {
          out += ',';
          append_string(out, o[f.index].key);
          out += ':';
          cur = &o[f.index].value;
          break;
        }
        out += '}';
      }
      // The closed container is itself a finished child, so the loop goes on with its parent.
      stack.pop_back();
    }
  }
}

std::string write(const Value& v) {
  std::string out;
  append_value(out, v);
  return out;
}

void append_key(std::string& out, ObjectState& state, std::string_view key) {
  // Any state but First brings a comma, so the state must be First when an object's first key is
  // written.
  if (state != ObjectState::First) out += ',';
  state = ObjectState::Rest;
  append_string(out, key);
  out += ':';
}

void write_bool_field(std::string& out, ObjectState& state, std::string_view key, bool v) {
  append_key(out, state, key);
  out += v ? "true" : "false";
}

void write_string_field(std::string& out, ObjectState& state, std::string_view key,
                        std::string_view v) {
  append_key(out, state, key);
  append_string(out, v);
}

void write_i64_field(std::string& out, ObjectState& state, std::string_view key, std::int64_t v) {
  append_key(out, state, key);
  append_i64(out, v);
}

void write_f64_field(std::string& out, ObjectState& state, std::string_view key, double v) {
  append_key(out, state, key);
  append_f64_or_null(out, v);
}

void write_json_value_field(std::string& out, ObjectState& state, std::string_view key,
                            const Value& v) {
  append_key(out, state, key);
  append_value(out, v);
}

void write_optional_bool_field(std::string& out, ObjectState& state, std::string_view key,
                               const std::optional<bool>& v) {
  append_key(out, state, key);
  out += !v ? "null" : *v ? "true" : "false";
}

void write_optional_string_field(std::string& out, ObjectState& state, std::string_view key,
                                 const std::optional<std::string>& v) {
  append_key(out, state, key);
  if (v)
    append_string(out, *v);
  else
    out += "null";
}

void write_optional_i64_field(std::string& out, ObjectState& state, std::string_view key,
                              const std::optional<std::int64_t>& v) {
  append_key(out, state, key);
  if (v)
    append_i64(out, *v);
  else
    out += "null";
}

void write_optional_f64_field(std::string& out, ObjectState& state, std::string_view key,
                              const std::optional<double>& v) {
  append_key(out, state, key);
  if (v)
    append_f64_or_null(out, *v);
  else
    out += "null";
}

}  // namespace json
