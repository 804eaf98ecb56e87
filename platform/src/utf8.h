#pragma once
// Text from outside (a child's output, a stream's lines) as valid UTF-8.
#include <string>
#include <string_view>

namespace platform {

// `bytes` with every invalid UTF-8 sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);
// Whether the code point is white space in Unicode's sense.
bool is_unicode_space(char32_t c);
// `text` without Unicode white space at either end (valid UTF-8).
std::string_view trim_unicode(std::string_view text);
// The words of `text` split at any Unicode white space.
template <class F>
void for_each_word(std::string_view text, F&& f);

// Decodes one code point at `pos` of valid UTF-8 text and advances `pos`.
char32_t next_code_point(std::string_view text, std::size_t& pos);

template <class F>
void for_each_word(std::string_view text, F&& f) {
  std::size_t pos = 0, start = 0;
  bool in_word = false;
  while (pos < text.size()) {
    const std::size_t at = pos;
    const char32_t c = next_code_point(text, pos);
    if (is_unicode_space(c)) {
      if (in_word && !f(text.substr(start, at - start))) return;
      in_word = false;
    } else if (!in_word) {
      in_word = true;
      start = at;
    }
  }
  if (in_word) f(text.substr(start));
}

}  // namespace platform

namespace platform {
// Whether `bytes` is valid UTF-8 throughout.
bool is_valid_utf8(std::string_view bytes);
// `s` without the ASCII white space (space, tab, line breaks, form feed, vertical tab) at its ends.
std::string trim_ascii_space(std::string_view s);
}  // namespace platform

namespace platform {
// Platform text input counts in UTF-16 units. A stray continuation byte counts as one unit, so
// broken text still yields offsets inside it.

// The UTF-16 units of `utf8`.
std::size_t utf16_length(std::string_view utf8);
// The byte offset after the first `utf16_units` units (a count inside a pair lands after it).
std::size_t utf8_offset_for_utf16(std::string_view utf8, std::size_t utf16_units);
// The UTF-16 units of the first `code_points` characters.
std::size_t utf16_units_for_code_points(std::string_view utf8, std::size_t code_points);
// The byte offset where the character ending at `offset` starts (0 at the start).
std::size_t previous_code_point_start(std::string_view utf8, std::size_t offset);
}  // namespace platform
