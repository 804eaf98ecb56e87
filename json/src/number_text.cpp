/*
 * Formats numbers with std::to_chars into stack buffers and appends the result to the caller's
 * string. Doubles are taken apart into digits and exponent and laid out again by hand.
 */
#include "json/src/number_text.h"

#include <charconv>
#include <cstdlib>

namespace json {

void append_u64(std::string& out, std::uint64_t n) {
  // 20 digits at most for 64 bits, so to_chars cannot run out of room.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  out.append(buf, r.ptr);
}

void append_i64(std::string& out, std::int64_t n) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  out.append(buf, r.ptr);
}

void append_f64(std::string& out, double d) {
  // The scientific form gives the shortest round-trip digits and the exponent apart.
  char buf[40];
  auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  const char* p = buf;
  if (*p == '-') {
    out += '-';
    ++p;
  }
  char digits[24];
  int n = 0;
  // Drops the point: 1.2345e+02 leaves the digits 12345 and, below, exponent 2.
  for (; p < r.ptr && *p != 'e'; ++p)
    if (*p != '.') digits[n++] = *p;
  int exp = 0;
  if (p < r.ptr) {
    ++p;  // 'e'
    bool neg = *p == '-';
    ++p;
    for (; p < r.ptr; ++p) exp = exp * 10 + (*p - '0');
    if (neg) exp = -exp;
  }
  if (exp >= -5 && exp <= 15) {
    if (exp >= 0) {
      // 1e+06 has one digit and exponent 6: "1", six zeros, ".0". Otherwise the point falls inside
      // the digits: 12345 with exponent 2 becomes 123.45.
      if (n <= exp + 1) {
        out.append(digits, static_cast<std::size_t>(n));
        out.append(static_cast<std::size_t>(exp + 1 - n), '0');
        out += ".0";
      } else {
        out.append(digits, static_cast<std::size_t>(exp + 1));
        out += '.';
        out.append(digits + exp + 1, static_cast<std::size_t>(n - exp - 1));
      }
    } else {
      // 1.23e-03 gets two zeros after the point: 0.00123.
      out += "0.";
      out.append(static_cast<std::size_t>(-exp - 1), '0');
      out.append(digits, static_cast<std::size_t>(n));
    }
    return;
  }
  out += digits[0];
  if (n > 1) {
    out += '.';
    out.append(digits + 1, static_cast<std::size_t>(n - 1));
  }
  out += 'e';
  out += exp < 0 ? '-' : '+';
  // to_chars pads the exponent to two digits; writing it as an integer turns 1e-06 into 1e-6.
  append_i64(out, exp < 0 ? -exp : exp);
}

}  // namespace json
