// Messages of the reader: what was found, the invalid-type and invalid-value texts, and an
// error with its position.
#include "json/src/reader.h"

#include "base/src/try.h"
#include "json/src/number_text.h"

namespace json {

std::string Error::to_string() const {
  if (!has_position()) return message;
  std::string s = message;
  s += " at line ";
  append_u64(s, line);
  s += " column ";
  append_u64(s, column);
  return s;
}

// Error from read_value comes back unchanged; finish() then refuses leftovers, so "1 2" parses the
// 1 and still fails with "trailing characters".
std::expected<Value, Error> parse(std::string_view text) {
  Reader r(text);
  Value v = TRY(r.read_value());
  TRY_VOID(r.finish());
  return v;
}

std::string describe_string(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "string \"";
  for (std::size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\t': out += "\\t"; continue;
      case '\r': out += "\\r"; continue;
      case '\n': out += "\\n"; continue;
      case '\0': out += "\\0"; continue;
      default: break;
    }
    std::uint32_t cp = c;
    bool control = c < 0x20 || c == 0x7F;
    // C1 controls (U+0080 to U+009F) are the two-byte sequences C2 80 to C2 9F.
    if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(s[i + 1]) <= 0x9F) {
      cp = static_cast<unsigned char>(s[i + 1]);
      control = true;
      ++i;
    }
    if (!control) {
      out += static_cast<char>(c);
      continue;
    }
    out += "\\u{";
    if (cp >= 16) out += kHex[cp >> 4];
    out += kHex[cp & 15];
    out += '}';
  }
  out += '"';
  return out;
}

// Arrays and objects are named by kind only, so the text stays short however large they are.
std::string describe(const Value& v) {
  switch (v.kind()) {
    case Kind::Null: return "null";
    case Kind::Bool: return v.as_bool() ? "boolean `true`" : "boolean `false`";
    case Kind::Number: {
      std::string s = v.is_f64() ? "floating point `" : "integer `";
      if (v.is_u64())
        append_u64(s, v.as_u64());
      else if (v.is_i64())
        append_i64(s, v.as_i64());
      else
        append_f64(s, v.as_f64());
      s += '`';
      return s;
    }
    case Kind::String: return describe_string(v.as_string());
    case Kind::Array: return "sequence";
    case Kind::Object: return "map";
  }
  return {};
}

std::string invalid_type_message(std::string_view found, std::string_view expected) {
  std::string s = "invalid type: ";
  s += found;
  s += ", expected ";
  s += expected;
  return s;
}

std::string invalid_value_message(std::string_view found, std::string_view expected) {
  std::string s = "invalid value: ";
  s += found;
  s += ", expected ";
  s += expected;
  return s;
}

}  // namespace json
