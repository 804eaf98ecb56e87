// Codecs of the single values of records: strings, booleans, numbers (double), integers (signed
// and unsigned 64-bit) and JSON values, with their expectation texts.
#include <cstdint>

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine::records {

namespace {

// The first character alone chooses the number path; whether the rest is well formed is left to
// read_number.
bool starts_number(int c) { return c == '-' || (c >= '0' && c <= '9'); }

// An integer read into a signed or an unsigned 64-bit field, or the message for what was found.
template <class Int>
std::optional<std::string> to_integer(const json::Value& n, Int& out, std::string_view expected) {
  if (n.is_u64()) {
    if constexpr (std::is_signed_v<Int>) {
      // 9223372036854775808 is one past INT64_MAX and would turn negative in the cast below, so a
      // signed field refuses it as an invalid value.
      if (n.as_u64() > static_cast<std::uint64_t>(INT64_MAX))
        return json::invalid_value_message(json::describe(n), expected);
    }
    out = static_cast<Int>(n.as_u64());
    return std::nullopt;
  }
  // Non-negative integers were dealt with above, so what comes here is negative: -1 fits a signed
  // field, while an unsigned one refuses it.
  if (n.is_i64()) {
    if constexpr (std::is_unsigned_v<Int>) {
      return json::invalid_value_message(json::describe(n), expected);
    } else {
      out = n.as_i64();
      return std::nullopt;
    }
  }
  // A number that is no integer, such as 1.5, is reported as a wrong type rather than a wrong
  // value.
  return json::invalid_type_message(json::describe(n), expected);
}

// Both readers go through to_integer, so text and parsed values obey the same limits.
template <class Int>
Codec integer_codec() {
  // Static, so that the lambdas can use it without a capture; with one they could not become the
  // plain function pointers a Codec holds.
  static constexpr std::string_view kExpected = std::is_signed_v<Int> ? "i64" : "u64";
  return Codec{
      [](json::Reader& r, void* dst) -> Result {
        if (!starts_number(r.peek())) return std::unexpected(r.invalid_type(kExpected));
        json::Value n = TRY(r.read_number());
        if (auto msg = to_integer(n, *static_cast<Int*>(dst), kExpected))
          return std::unexpected(r.error(std::move(*msg)));
        return {};
      },
      [](json::Value& v, void* dst, ReadMode) -> Result {
        if (!v.is_number()) return std::unexpected(type_error(v, kExpected));
        if (auto msg = to_integer(v, *static_cast<Int*>(dst), kExpected))
          return std::unexpected(json::Error{std::move(*msg)});
        return {};
      },
      [](std::string& out, const void* src) {
        json::Value n(*static_cast<const Int*>(src));
        json::append_value(out, n);
      },
      [](const void* src) { return json::Value(*static_cast<const Int*>(src)); },
  };
}

}  // namespace

// Each codec here is built on the first call and stays at one address from then on, which the
// field tables rely on: they keep a pointer to it.
template <>
const Codec& codec_of<std::string>() {
  static const Codec codec{
      [](json::Reader& r, void* dst) -> Result {
        if (r.peek() != '"') return std::unexpected(r.invalid_type("a string"));
        std::string_view s = TRY(r.read_string());
        // The field gets its own copy of the text, so it does not depend on the view the reader
        // returned.
        static_cast<std::string*>(dst)->assign(s);
        return {};
      },
      [](json::Value& v, void* dst, ReadMode mode) -> Result {
        if (!v.is_string()) return std::unexpected(type_error(v, "a string"));
        auto& out = *static_cast<std::string*>(dst);
        // A borrowed value must come out unchanged, so its string is moved only when the caller
        // handed it over.
        if (mode.owned)
          out = std::move(v.as_string());
        else
          out = v.as_string();
        return {};
      },
      [](std::string& out, const void* src) {
        json::append_string(out, *static_cast<const std::string*>(src));
      },
      [](const void* src) { return json::Value(*static_cast<const std::string*>(src)); },
  };
  return codec;
}

template <>
const Codec& codec_of<bool>() {
  static const Codec codec{
      [](json::Reader& r, void* dst) -> Result {
        int c = r.peek();
        // One letter settles which literal to expect, and read_literal checks the rest before the
        // field is written.
        if (c == 't' || c == 'f') {
          TRY_VOID(r.read_literal(c == 't' ? "true" : "false"));
          *static_cast<bool*>(dst) = c == 't';
          return {};
        }
        return std::unexpected(r.invalid_type("a boolean"));
      },
      [](json::Value& v, void* dst, ReadMode) -> Result {
        if (!v.is_bool()) return std::unexpected(type_error(v, "a boolean"));
        *static_cast<bool*>(dst) = v.as_bool();
        return {};
      },
      [](std::string& out, const void* src) {
        out += *static_cast<const bool*>(src) ? "true" : "false";
      },
      [](const void* src) { return json::Value(*static_cast<const bool*>(src)); },
  };
  return codec;
}

template <>
const Codec& codec_of<double>() {
  static const Codec codec{
      [](json::Reader& r, void* dst) -> Result {
        // Integers are accepted too, so 1 reads as 1.0, but a double cannot hold every integer
        // above 2^53 exactly.
        if (!starts_number(r.peek())) return std::unexpected(r.invalid_type("f64"));
        *static_cast<double*>(dst) = TRY(r.read_number()).to_f64();
        return {};
      },
      [](json::Value& v, void* dst, ReadMode) -> Result {
        if (!v.is_number()) return std::unexpected(type_error(v, "f64"));
        *static_cast<double*>(dst) = v.to_f64();
        return {};
      },
      [](std::string& out, const void* src) {
        // JSON has no form for NaN or infinity, hence the null. Read back, a null makes an
        // optional double absent and fails a plain one.
        json::append_f64_or_null(out, *static_cast<const double*>(src));
      },
      [](const void* src) { return json::Value::f64(*static_cast<const double*>(src)); },
  };
  return codec;
}

template <>
const Codec& codec_of<std::int64_t>() {
  static const Codec codec = integer_codec<std::int64_t>();
  return codec;
}

template <>
const Codec& codec_of<std::uint64_t>() {
  static const Codec codec = integer_codec<std::uint64_t>();
  return codec;
}

template <>
const Codec& codec_of<json::Value>() {
  // Holds whatever JSON is found, null included, so unlike the other codecs it has no type test.
  static const Codec codec{
      [](json::Reader& r, void* dst) -> Result {
        *static_cast<json::Value*>(dst) = TRY(r.read_value());
        return {};
      },
      [](json::Value& v, void* dst, ReadMode mode) -> Result {
        auto& out = *static_cast<json::Value*>(dst);
        // Tested before owned, so a buffered value is never moved from. Writing and parsing it
        // again turns {"a":1,"b":2,"a":3} into {"a":3,"b":2}.
        if (mode.buffered) {
          // A buffered object may hold a repeated key; the value kept holds each key once, the
          // later value in the first place.
          auto once = json::parse(json::write(v));
          // If the text does not parse back, the value is copied as it stands, repeated keys
          // included.
          out = once ? std::move(*once) : v;
          return {};
        }
        if (mode.owned)
          out = std::move(v);
        else
          out = v;
        return {};
      },
      [](std::string& out, const void* src) {
        json::append_value(out, *static_cast<const json::Value*>(src));
      },
      [](const void* src) { return json::Value(*static_cast<const json::Value*>(src)); },
  };
  return codec;
}

}  // namespace quelvarine::records
