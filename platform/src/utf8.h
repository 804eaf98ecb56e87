#pragma once
// Text from outside (a child's output, a stream's lines) as valid UTF-8.
#include <string>
#include <string_view>

namespace platform {

// `bytes` with every invalid UTF-8 sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);
// Whether the code point is white space in Unicode's sense.
bool is_unicode_space(char32_t c);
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
