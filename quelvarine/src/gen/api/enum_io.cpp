// Open enumerations: the closed stage recognises a known name (a string, or a one-key object
// whose value is null); the open stage keeps any other string.
#include <cstring>

#include "quelvarine/src/gen/api/codec.h"
#include "quelvarine/src/gen/api/enum_match.h"

namespace quelvarine::records {

// Returns the index of the first name equal byte for byte, case included, or -1 when there is
// none.
int match_variant_name(const EnumTable& table, std::string_view name) {
  for (std::size_t i = 0; i < table.names.size(); ++i) {
    std::string_view n = table.names[i];
    // Comparing sizes first keeps a mere prefix from matching and memcmp within both strings.
    if (n.size() == name.size() && std::memcmp(n.data(), name.data(), n.size()) == 0)
      return static_cast<int>(i);
  }
  return -1;
}

namespace {

// Valid UTF-8 kept, each invalid sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    auto c = static_cast<unsigned char>(bytes[i]);
    // The lead byte gives the length. Stray continuation bytes, C0, C1 and anything above F4 can
    // start no sequence and give 0.
    std::size_t n = c < 0x80                 ? 1
                    : c >= 0xC2 && c <= 0xDF ? 2
                    : c >= 0xE0 && c <= 0xEF ? 3
                    : c >= 0xF0 && c <= 0xF4 ? 4
                                             : 0;
    // A sequence cut off by the end of the input fails here, before its missing bytes would be
    // read.
    bool ok = n > 0 && i + n <= bytes.size();
    for (std::size_t k = 1; ok && k < n; ++k)
      ok = (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80;
    // E0 with a low second byte would be an overlong form, and ED with a high one a surrogate.
    if (ok && n == 3) {
      auto b1 = static_cast<unsigned char>(bytes[i + 1]);
      ok = !(c == 0xE0 && b1 < 0xA0) && !(c == 0xED && b1 > 0x9F);
    }
    // Likewise, F0 with a low second byte is overlong, and F4 with a high one lies beyond
    // U+10FFFF.
    if (ok && n == 4) {
      auto b1 = static_cast<unsigned char>(bytes[i + 1]);
      ok = !(c == 0xF0 && b1 < 0x90) && !(c == 0xF4 && b1 > 0x8F);
    }
    if (ok) {
      out.append(bytes.substr(i, n));
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      // Step one byte, not n, so that what follows is still examined: E2 then "A" gives one U+FFFD
      // and keeps the "A".
      ++i;
    }
  }
  return out;
}

}  // namespace

// g++ 12 takes `"`" + std::string(...)` below for an overlapping copy (a false -Wrestrict).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
std::expected<int, json::Error> match_variant(const EnumTable& table, std::string_view name) {
  int i = match_variant_name(table, name);
  if (i >= 0) return i;
  std::string msg = "unknown variant `" + lossy_utf8(name) + "`, expected ";
  auto names = table.names;
  if (names.empty())
    return std::unexpected(json::Error{msg.substr(0, msg.size() - 10) + "there are no variants"});
  // The list reads "`a`" for one name, "`a` or `b`" for two, and "one of `a`, `b`, `c`" from three
  // on.
  if (names.size() == 1) {
    msg += "`" + std::string(names[0]) + "`";
  } else if (names.size() == 2) {
    msg += "`" + std::string(names[0]) + "` or `" + std::string(names[1]) + "`";
  } else {
    msg += "one of ";
    for (std::size_t k = 0; k < names.size(); ++k) {
      if (k) msg += ", ";
      msg += "`" + std::string(names[k]) + "`";
    }
  }
  return std::unexpected(json::Error{std::move(msg)});
}
#pragma GCC diagnostic pop

// Does not fail: the result holds either an index or -1 with the reason. With a known name "auto",
// both "auto" and {"auto": null} give its index.
Recognition recognise(const EnumTable& table, const json::Value& v) {
  if (v.is_string()) {
    int i = match_variant_name(table, v.as_string());
    return i >= 0 ? Recognition{i, Unrecognised::None} : Recognition{-1, Unrecognised::NoSuchName};
  }
  if (v.is_object()) {
    const json::Object& o = v.as_object();
    if (o.size() != 1) return {-1, Unrecognised::NotASingleKey};
    // The name is checked before the value, so an unknown key with a non-null value reports
    // NoSuchName, not NotAUnit.
    int i = match_variant_name(table, o[0].key);
    if (i < 0) return {-1, Unrecognised::NoSuchName};
    if (!o[0].value.is_null()) return {-1, Unrecognised::NotAUnit};
    return {i, Unrecognised::None};
  }
  return {-1, Unrecognised::WrongKind};
}

// r must come from recognise with the same table and value: the cases below read the object's
// first entry, and error() needs the name to be absent from the table.
std::string unrecognised_message(const EnumTable& table, const json::Value& v, Recognition r) {
  switch (r.reason) {
    case Unrecognised::None: return {};
    case Unrecognised::NoSuchName:
      return match_variant(table,
                           v.is_string() ? std::string_view(v.as_string()) : v.as_object()[0].key)
          .error()
          .message;
    case Unrecognised::NotASingleKey:
      return json::invalid_value_message("map", "map with a single key");
    case Unrecognised::NotAUnit:
      return json::invalid_type_message(json::describe(v.as_object()[0].value), "unit");
    case Unrecognised::WrongKind:
      return json::invalid_type_message(json::describe(v), "string or map");
  }
  return {};
}

// A known name sets index and leaves other untouched; an unknown string sets index to -1 and fills
// other. An unknown name in object form is an error, and then neither output changes.
Result read_open_enum_value(const EnumTable& t, json::Value& v, ReadMode mode, int& index,
                            std::string& other) {
  Recognition r = recognise(t, v);
  if (r.index >= 0) {
    index = r.index;
    return {};
  }
  if (v.is_string()) {
    index = -1;
    // An owned value gives up its string by move; otherwise it is copied and v stays intact.
    other = mode.owned ? std::move(v.as_string()) : v.as_string();
    return {};
  }
  return std::unexpected(
      json::Error{"data did not match any variant of untagged enum " + std::string(t.name)});
}

Result read_open_enum_text(const EnumTable& t, json::Reader& r, int& index, std::string& other) {
  json::Value v = TRY(r.read_buffered_value());
  // The value is local to this call, so it can be passed as owned and its string moved out.
  return read_open_enum_value(t, v, ReadMode{.owned = true}, index, other);
}

}  // namespace quelvarine::records
