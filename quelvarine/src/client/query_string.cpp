#include "quelvarine/src/client/query_string.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

namespace {

// The text of the value a field holds at `p`, or nothing for an absent optional. Numbers of
// double fields are taken as they are, since a JSON value has no form for NaN or infinity and
// a query has; every other value is read through its JSON value.
std::optional<std::string> value_text(const records::Codec& codec, const void* p) {
  if (codec.present && !codec.present(p)) return std::nullopt;
  if (&codec == &records::codec_of<double>())
    return write_query_number(*static_cast<const double*>(p));
  if (&codec == &records::codec_of<std::optional<double>>())
    return write_query_number(**static_cast<const std::optional<double>*>(p));
  json::Value v = codec.to_value(p);
  if (v.is_string()) return std::move(v.as_string());
  if (v.is_bool()) return std::string(write_query_bool(v.as_bool()));
  if (v.is_u64()) return std::to_string(v.as_u64());
  if (v.is_i64()) return write_query_integer(v.as_i64());
  if (v.is_number()) return write_query_number(v.to_f64());
  std::string text;
  codec.to_text(text, p);
  return text;
}

}  // namespace

RequestBuilder& append_query(RequestBuilder& request, const records::RecordTable& table,
                             const void* record) {
  for (const records::FieldInfo& f : table.fields)
    if (std::optional<std::string> text = value_text(*f.codec, f.cget(record)))
      request.query(f.key, *text);
  return request;
}

std::string write_query_number(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  constexpr double kTwo53 = 9007199254740992.0;
  if (x == std::trunc(x) && std::fabs(x) < kTwo53)
    return std::to_string(static_cast<std::int64_t>(x));
  // The shortest digits that read back as x, as d.ddde±n; p is the point's place counted from
  // the first digit (x = 0.digits × 10^p).
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  std::string out;
  if (sci.front() == '-') {
    out += '-';
    sci.remove_prefix(1);
  }
  std::size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits += c;
  int p = std::atoi(std::string(sci.substr(e + 1)).c_str()) + 1;
  int n = static_cast<int>(digits.size());
  if (n <= p && p <= 16) {
    out += digits;
    out.append(static_cast<std::size_t>(p - n), '0');
    out += ".0";
  } else if (1 <= p && p <= 16) {
    out += digits.substr(0, static_cast<std::size_t>(p));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(p));
  } else if (-4 <= p && p <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-p), '0');
    out += digits;
  } else {
    out += digits[0];
    if (n > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    out += std::to_string(p - 1);
  }
  return out;
}

std::string write_query_integer(std::int64_t x) { return std::to_string(x); }
std::string_view write_query_bool(bool b) { return b ? "true" : "false"; }

}  // namespace quelvarine
