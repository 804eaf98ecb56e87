// The tokens of JSON text: literals, numbers, strings with their escapes, and skipping a whole
// value without building it.
#include "json/src/reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "base/src/try.h"
#include "json/src/number_text.h"

namespace json {

namespace {

// Byte classes inside a string: 0 plain ASCII, 1 quote, 2 backslash, 3 control, 4 beyond ASCII.
constexpr auto kStringClass = [] {
  // Bytes not set below keep 0, and that includes 0x7F: DEL may stand unescaped in a string.
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[static_cast<std::size_t>(c)] = 3;
  t['"'] = 1;
  t['\\'] = 2;
  for (int c = 0x80; c < 0x100; ++c) t[static_cast<std::size_t>(c)] = 4;
  return t;
}();

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Gives -1 for a byte that is no hex digit; hex4 relies on the sign to tell failure from the digit
// 0.
int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the well-formed UTF-8 sequence at s[i] (a byte from 0x80 up), or 0.
std::size_t utf8_length(std::string_view s, std::size_t i) {
  // No bounds check here: b(0) needs i inside s, and the later bytes are read only after the i + n
  // test below.
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  unsigned char c = b(0);
  std::size_t n;
  // Range allowed for the second byte. The narrower cases refuse overlong forms (E0 from A0, F0
  // from 90) and code points above U+10FFFF (F4 up to 8F). C0 and C1 could only begin overlong
  // forms, so they end in the return of 0.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  if (b(1) < lo || b(1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if (b(k) < 0x80 || b(k) > 0xBF) return 0;
  return n;
}

// Example: U+00E9 is below 0x800, so it becomes 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
// Surrogates are not checked here; parse_escape joins or refuses them first.
void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// For a literal from_chars could not hold: whether its magnitude is beyond the largest double
// (rather than below the smallest).
bool literal_overflows(std::string_view lit) {
  // Finds the decimal exponent of the first nonzero digit. "1e400" has one integer digit, so 0 +
  // 400 is positive: too large. "0.001e-400" has two leading zeros, so -3 - 400 is negative: too
  // small. The literal must already have passed read_number's grammar, since it is not checked
  // again.
  std::size_t i = lit.front() == '-' ? 1 : 0;
  long long int_digits = 0, leading_zeros = 0;
  bool seen_nonzero = false;
  for (; i < lit.size() && is_digit(lit[i]); ++i) {
    if (lit[i] != '0') seen_nonzero = true;
    if (seen_nonzero) ++int_digits;
  }
  if (i < lit.size() && lit[i] == '.') {
    for (++i; i < lit.size() && is_digit(lit[i]); ++i) {
      // Once a nonzero digit has been seen, further fraction digits cannot change the magnitude.
      if (seen_nonzero) continue;
      if (lit[i] == '0')
        ++leading_zeros;
      else
        seen_nonzero = true;
    }
  }
  long long exp = 0;
  if (i < lit.size() && (lit[i] == 'e' || lit[i] == 'E')) {
    ++i;
    bool neg = false;
    // Reading lit[i] needs no bounds check because read_number has made sure a sign or digit
    // follows the "e".
    if (lit[i] == '+' || lit[i] == '-') neg = lit[i++] == '-';
    // The cap stops growth once exp reaches a million, so it stays below ten million and a very
    // long exponent cannot overflow it.
    for (; i < lit.size(); ++i)
      if (exp < 1000000) exp = exp * 10 + (lit[i] - '0');
    if (neg) exp = -exp;
  }
  long long magnitude = (int_digits > 0 ? int_digits - 1 : -(leading_zeros + 1)) + exp;
  return magnitude > 0;
}

}  // namespace
// ---- scalars ----

std::expected<void, Error> Reader::read_literal(std::string_view word) {
  // The first byte is taken unchecked, as the caller has matched it with peek(). A wrong later
  // byte is taken before the error is made, so the position is that of the offending byte: "nulx"
  // fails at the "x", and "nul" at the end of the text reports EOF.
  ++pos_;
  for (std::size_t k = 1; k < word.size(); ++k) {
    if (pos_ >= text_.size()) return std::unexpected(error("EOF while parsing a value"));
    if (text_[pos_++] != word[k]) return std::unexpected(error("expected ident"));
  }
  return {};
}

std::expected<bool, Error> Reader::take_null() {
  // On false, only white space has been taken and the value is still to be read. After an "n"
  // there is no way back: "nope" is an error, not false.
  if (peek() != 'n') return false;
  TRY_VOID(read_literal("null"));
  return true;
}

std::expected<Value, Error> Reader::read_number() {
  // Kept from before the sign, so that the slice given to from_chars below covers the whole
  // literal.
  const std::size_t start = pos_;
  const bool negative = text_[pos_] == '-';
  if (negative) ++pos_;
  if (pos_ >= text_.size()) return std::unexpected(error("EOF while parsing a value"));
  char first = text_[pos_++];
  std::uint64_t significand = 0;
  bool as_double = false;
  if (first == '0') {
    // A zero may not be followed by another digit: "01" fails at the "1", while "0", "0.5" and
    // "0e1" go on.
    if (pos_ < text_.size() && is_digit(text_[pos_]))
      return std::unexpected(peek_error("invalid number"));
  } else if (first >= '1' && first <= '9') {
    significand = static_cast<std::uint64_t>(first - '0');
    while (pos_ < text_.size() && is_digit(text_[pos_])) {
      auto digit = static_cast<std::uint64_t>(text_[pos_] - '0');
      // Tests before multiplying, so nothing wraps. With significand 1844674407370955161, a digit
      // 5 gives a limit of 1844674407370955161 and fits as the largest 64-bit value; a digit 6
      // gives 1844674407370955160 and switches to a double.
      if (significand > (UINT64_MAX - digit) / 10) {
        as_double = true;  // beyond 64 bits: held as a double
        while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
        break;
      }
      significand = significand * 10 + digit;
      ++pos_;
    }
  } else {
    return std::unexpected(error("invalid number"));
  }
  if (pos_ < text_.size() && text_[pos_] == '.') {
    as_double = true;
    ++pos_;
    std::size_t digits = 0;
    while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_, ++digits;
    // A point needs at least one digit after it: "1." at the end of the text reports EOF, "1.x" an
    // invalid number at the "x".
    if (digits == 0) {
      if (pos_ < text_.size()) return std::unexpected(peek_error("invalid number"));
      return std::unexpected(peek_error("EOF while parsing a value"));
    }
  }
  if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    as_double = true;
    ++pos_;
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
    if (pos_ >= text_.size()) return std::unexpected(error("EOF while parsing a value"));
    // The byte is taken before it is judged, so this error stands on the byte itself.
    if (!is_digit(text_[pos_++])) return std::unexpected(error("invalid number"));
    while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
  }
  if (!as_double) {
    if (!negative) return Value(significand);
    // Integers have no negative zero, so "-0" becomes a double to keep its sign.
    if (significand == 0) return Value::f64(-0.0);
    // The limit is 9223372036854775808, the magnitude of the smallest int64. The subtraction wraps
    // in unsigned arithmetic and the cast gives the negative number: 0 - 5 becomes -5. Larger
    // magnitudes fall through and are read as doubles.
    if (significand <= static_cast<std::uint64_t>(INT64_MAX) + 1)
      return Value(static_cast<std::int64_t>(0 - significand));
  }
  std::string_view lit = text_.substr(start, pos_ - start);
  double d = 0;
  auto r = std::from_chars(lit.data(), lit.data() + lit.size(), d);
  // from_chars reports too large and too small with the same code and leaves d alone, so
  // literal_overflows has to tell them apart. Too large is an error; too small becomes a zero that
  // keeps the sign, so "-1e-400" reads as -0.0.
  if (r.ec == std::errc::result_out_of_range) {
    if (literal_overflows(lit)) return std::unexpected(error("number out of range"));
    d = negative ? -0.0 : 0.0;
  }
  return Value::f64(d);
}

std::expected<std::uint16_t, Error> Reader::hex4() {
  if (pos_ + 4 > text_.size()) {
    pos_ = text_.size();
    return std::unexpected(error("EOF while parsing a string"));
  }
  std::uint16_t n = 0;
  for (int k = 0; k < 4; ++k) {
    int v = hex_value(static_cast<unsigned char>(text_[pos_++]));
    if (v < 0) return std::unexpected(error("invalid escape"));
    n = static_cast<std::uint16_t>((n << 4) | v);
  }
  return n;
}

// Starts just after the backslash and appends the decoded bytes to out. On failure out may hold
// the earlier part of the string, which read_string then abandons.
std::expected<void, Error> Reader::parse_escape(std::string& out) {
  if (pos_ >= text_.size()) return std::unexpected(error("EOF while parsing a string"));
  switch (text_[pos_++]) {
    case '"': out += '"'; return {};
    case '\\': out += '\\'; return {};
    case '/': out += '/'; return {};
    case 'b': out += '\b'; return {};
    case 'f': out += '\f'; return {};
    case 'n': out += '\n'; return {};
    case 'r': out += '\r'; return {};
    case 't': out += '\t'; return {};
    case 'u': break;
    default: return std::unexpected(error("invalid escape"));
  }
  std::uint32_t n = TRY(hex4());
  if (n >= 0xDC00 && n <= 0xDFFF)
    return std::unexpected(error("lone leading surrogate in hex escape"));
  if (n >= 0xD800 && n <= 0xDBFF) {
    for (char expect : {'\\', 'u'}) {
      if (pos_ >= text_.size()) return std::unexpected(error("EOF while parsing a string"));
      if (text_[pos_++] != expect) return std::unexpected(error("unexpected end of hex escape"));
    }
    std::uint32_t n2 = TRY(hex4());
    if (n2 < 0xDC00 || n2 > 0xDFFF)
      return std::unexpected(error("lone leading surrogate in hex escape"));
    n = (((n - 0xD800) << 10) | (n2 - 0xDC00)) + 0x10000;
  }
  append_utf8(out, n);
  return {};
}

// Without escapes the result is a view into the text and nothing is copied. With the first escape
// the string moves to scratch_, which the next string with an escape overwrites. `start` marks the
// first byte of the run not yet copied there.
std::expected<std::string_view, Error> Reader::read_string() {
  ++pos_;  // the opening quote
  std::size_t start = pos_;
  bool copied = false;
  bool bad_utf8 = false;
  for (;;) {
    // Eight bytes at a time while none is a quote, a backslash, a control byte or beyond ASCII.
    while (pos_ + 8 <= text_.size()) {
      // memcpy reads the word at any alignment. Byte order does not matter, as the test only asks
      // whether one of the eight bytes is special.
      std::uint64_t w;
      std::memcpy(&w, text_.data() + pos_, 8);
      constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
      std::uint64_t quote = w ^ (kOnes * '"'), backslash = w ^ (kOnes * '\\');
      // XOR turns a matching byte into zero, and (x - 1) & ~x sets the high bit of a zero byte.
      // Subtracting 0x20 does the same for control bytes, and w itself has the bit set for bytes
      // beyond ASCII. A borrow may flag a neighbour wrongly, but only next to a real match, and
      // the byte loop below decides exactly.
      std::uint64_t special = ((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash) |
                              ((w - kOnes * 0x20) & ~w) | w;
      if (special & kHigh) break;
      pos_ += 8;
    }
    while (pos_ < text_.size()) {
      std::uint8_t cls = kStringClass[static_cast<unsigned char>(text_[pos_])];
      if (cls == 0) {
        ++pos_;
      } else if (cls == 4) {
        std::size_t n = utf8_length(text_, pos_);
        if (n == 0) {
          // Only remembered, and the scan goes on one byte later. The error is raised at the
          // closing quote, so an unfinished string, a bad escape or a control byte further on is
          // reported instead.
          bad_utf8 = true;
          n = 1;
        }
        pos_ += n;
      } else {
        break;
      }
    }
    if (pos_ >= text_.size()) return std::unexpected(error("EOF while parsing a string"));
    char c = text_[pos_];
    if (c == '"') {
      std::string_view result;
      if (copied) {
        // Adds the run after the last escape; without it `a\nb` would lose its "b".
        scratch_.append(text_.data() + start, pos_ - start);
        result = scratch_;
      } else {
        result = text_.substr(start, pos_ - start);
      }
      ++pos_;
      if (bad_utf8) return std::unexpected(error("invalid unicode code point"));
      return result;
    }
    if (c == '\\') {
      // Cleared at the first escape only, since later escapes of the same string append to what is
      // already there.
      if (!copied) scratch_.clear();
      copied = true;
      scratch_.append(text_.data() + start, pos_ - start);
      ++pos_;
      TRY_VOID(parse_escape(scratch_));
      start = pos_;
      continue;
    }
    // Takes the control byte first, so that error() points at it.
    ++pos_;
    return std::unexpected(
        error("control character (\\u0000-\\u001F) found while parsing a string"));
  }
}

std::expected<void, Error> Reader::skip_string() {
  ++pos_;
  for (;;) {
    while (pos_ < text_.size()) {
      std::uint8_t cls = kStringClass[static_cast<unsigned char>(text_[pos_])];
      if (cls == 0 || cls == 4)
        ++pos_;
      else
        break;
    }
    if (pos_ >= text_.size()) return std::unexpected(error("EOF while parsing a string"));
    char c = text_[pos_++];
    if (c == '"') return {};
    if (c != '\\')
      return std::unexpected(
          error("control character (\\u0000-\\u001F) found while parsing a string"));
    if (pos_ >= text_.size()) return std::unexpected(error("EOF while parsing a string"));
    switch (text_[pos_++]) {
      case '"':
      case '\\':
      case '/':
      case 'b':
      case 'f':
      case 'n':
      case 'r':
      case 't': break;
      case 'u': TRY_VOID(hex4()); break;
      default: return std::unexpected(error("invalid escape"));
    }
  }
}

// Follows the grammar of read_number but computes nothing, so no range applies: 1e999 can be
// skipped though reading it fails.
std::expected<void, Error> Reader::skip_number() {
  if (text_[pos_] == '-') ++pos_;
  // The end of the text is seen as '\0', which is no digit, sign or point, so each test below
  // fails without its own bounds check. At the end pos_ does not move.
  auto next_or_null = [&]() -> char { return pos_ < text_.size() ? text_[pos_++] : '\0'; };
  auto peek_or_null = [&]() -> char { return pos_ < text_.size() ? text_[pos_] : '\0'; };
  char c = next_or_null();
  if (c == '0') {
    if (is_digit(peek_or_null())) return std::unexpected(peek_error("invalid number"));
  } else if (c >= '1' && c <= '9') {
    while (is_digit(peek_or_null())) ++pos_;
  } else {
    return std::unexpected(error("invalid number"));
  }
  if (peek_or_null() == '.') {
    ++pos_;
    if (!is_digit(peek_or_null())) return std::unexpected(peek_error("invalid number"));
    while (is_digit(peek_or_null())) ++pos_;
  }
  if (peek_or_null() == 'e' || peek_or_null() == 'E') {
    ++pos_;
    if (peek_or_null() == '+' || peek_or_null() == '-') ++pos_;
    if (!is_digit(next_or_null())) return std::unexpected(error("invalid number"));
    while (is_digit(peek_or_null())) ++pos_;
  }
  return {};
}

std::expected<void, Error> Reader::skip_value() {
  // Open containers as a stack of their opening bytes; no recursion, no levels taken.
  std::vector<char> open;
  // Each turn takes one scalar or one opening byte, then the inner loop takes the closers and the
  // comma after it. For [1,{}] the turns begin at "[", "1" and "{"; the last one closes both
  // containers and returns.
  for (;;) {
    int c = peek();
    if (c < 0) return std::unexpected(peek_error("EOF while parsing a value"));
    bool opened = false;
    switch (c) {
      case 'n': TRY_VOID(read_literal("null")); break;
      case 't': TRY_VOID(read_literal("true")); break;
      case 'f': TRY_VOID(read_literal("false")); break;
      case '"': TRY_VOID(skip_string()); break;
      case '[':
      case '{':
        open.push_back(static_cast<char>(c));
        ++pos_;
        opened = true;
        break;
      default:
        if (c == '-' || is_digit(c)) {
          TRY_VOID(skip_number());
          break;
        }
        return std::unexpected(peek_error("expected value"));
    }
    // After a value (or an opening byte): close what ends here, then find the next value.
    bool accept_comma = !opened;
    for (;;) {
      // The outermost value is complete. What follows it is left for the caller.
      if (open.empty()) return {};
      char frame = open.back();
      int d = peek();
      // A comma counts only after a value. In "[,1]" it is left in place, and the next turn
      // reports "expected value" there.
      if (d == ',' && accept_comma) {
        ++pos_;
        break;
      }
      if ((d == ']' && frame == '[') || (d == '}' && frame == '{')) {
        ++pos_;
        open.pop_back();
        // A container just closed is itself a finished value of the one around it, so a comma may
        // follow.
        accept_comma = true;
        continue;
      }
      if (d < 0)
        return std::unexpected(
            peek_error(frame == '[' ? "EOF while parsing a list" : "EOF while parsing an object"));
      if (accept_comma)
        return std::unexpected(
            peek_error(frame == '[' ? "expected `,` or `]`" : "expected `,` or `}`"));
      // Reached only right after an opening byte, when the container is not empty and its first
      // item is next.
      break;
    }
    // In an object the key and colon are taken here, so that the next turn starts at the value as
    // it does in an array. `open` cannot be empty, since the inner loop returns in that case. A
    // trailing comma, as in {"a":1,}, ends here with "key must be a string".
    if (open.back() == '{') {
      int k = peek();
      if (k < 0) return std::unexpected(peek_error("EOF while parsing an object"));
      if (k != '"') return std::unexpected(peek_error("key must be a string"));
      TRY_VOID(skip_string());
      int colon_byte = peek();
      if (colon_byte < 0) return std::unexpected(peek_error("EOF while parsing an object"));
      if (colon_byte != ':') return std::unexpected(peek_error("expected `:`"));
      ++pos_;
    }
  }
}

// A malformed scalar gives its own error rather than a type mismatch: for "nul" the caller sees
// the EOF message.
Error Reader::invalid_type(std::string_view expected) {
  int c = peek();
  std::string found;
  switch (c) {
    case -1: return peek_error("EOF while parsing a value");
    case 'n': {
      if (auto r = read_literal("null"); !r) return r.error();
      found = "null";
      break;
    }
    case 't': {
      if (auto r = read_literal("true"); !r) return r.error();
      found = "boolean `true`";
      break;
    }
    case 'f': {
      if (auto r = read_literal("false"); !r) return r.error();
      found = "boolean `false`";
      break;
    }
    case '"': {
      auto s = read_string();
      if (!s) return s.error();
      // Copies the text at once, because the view from read_string lasts only until the next read.
      found = describe_string(*s);
      break;
    }
    // The bracket is not taken, so the error stands just before it and a caller can still skip the
    // container.
    case '[': found = "sequence"; break;
    case '{': found = "map"; break;
    default: {
      if (c != '-' && !is_digit(c)) return peek_error("expected value");
      auto n = read_number();
      if (!n) return n.error();
      found = describe(*n);
    }
  }
  return error(invalid_type_message(found, expected));
}

}  // namespace json
