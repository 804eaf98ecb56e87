/*
 * Walks UTF-8 text one code point at a time, with utf8proc supplying case mapping and grapheme
 * rules. Functions that only shorten text return views into their argument, which must outlive
 * them.
 */
#include "app/src/model/text.h"

#include "platform/src/utf8.h"

#include <utf8proc.h>

namespace app {

void append_code_point(std::string& out, char32_t c) {
  utf8proc_uint8_t buf[4];
  // The count is 0 for a value beyond 0x10FFFF, and then nothing is appended.
  const auto n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), buf);
  out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

std::string_view trim_unicode_end(std::string_view s) {
  std::size_t pos = 0, end = 0;
  while (pos < s.size()) {
    const char32_t c = platform::next_code_point(s, pos);
    // The end moves only past non-space characters, so inner spaces stay: "a b  " ends at 3.
    if (!platform::is_unicode_space(c)) end = pos;
  }
  return s.substr(0, end);
}

char32_t lower_code_point(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
  return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c)));
}

std::string lower_unicode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t pos = 0;
  while (pos < s.size()) {
    const char32_t c = lower_code_point(platform::next_code_point(s, pos));
    if (c < 0x80)
      out.push_back(static_cast<char>(c));
    else
      append_code_point(out, c);
  }
  return out;
}

std::string upper_first(std::string_view s) {
  if (s.empty()) return {};
  std::size_t pos = 0;
  const char32_t c = platform::next_code_point(s, pos);
  std::string out;
  // Full upper-casing may give more than one character ("ß" gives "SS").
  if (c == U'\u00DF') {
    out = "SS";
  } else {
    append_code_point(out,
                      static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(c))));
  }
  out.append(s.substr(pos));
  return out;
}

std::string_view first_grapheme(std::string_view s) {
  std::size_t pos = 0;
  if (s.empty()) return s;
  auto previous = static_cast<utf8proc_int32_t>(platform::next_code_point(s, pos));
  // The state must persist across the loop, because some breaks depend on more than the two
  // neighbouring code points. With "e", U+0301 and "x", the break before "x" leaves 3 bytes.
  utf8proc_int32_t state = 0;
  while (pos < s.size()) {
    std::size_t next = pos;
    const auto c = static_cast<utf8proc_int32_t>(platform::next_code_point(s, next));
    if (utf8proc_grapheme_break_stateful(previous, c, &state)) break;
    previous = c;
    pos = next;
  }
  return s.substr(0, pos);
}

std::string_view first_chars(std::string_view s, std::size_t n, bool* cut) {
  std::size_t pos = 0, count = 0;
  while (pos < s.size() && count < n) {
    platform::next_code_point(s, pos);
    ++count;
  }
  // True only when text remains: "héllo" with n = 2 stops at byte 3 and is cut, with n = 5 it is
  // not.
  if (cut) *cut = pos < s.size();
  return s.substr(0, pos);
}

}  // namespace app
