#pragma once
// Byte classes and helpers shared by the highlighting scanners.
#include "app/src/markdown/highlight.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace app::highlight {

inline bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_word(char c) { return is_letter(c) || is_digit(c) || c == '_'; }
inline bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// The length of the UTF-8 character whose first byte is at `p` (1 for a stray byte).
std::size_t char_length(std::string_view text, std::size_t p);
// The first position at or after `p` whose byte fails `pred`.
template <class Pred>
std::size_t run_while(std::string_view text, std::size_t p, Pred pred) {
  while (p < text.size() && pred(text[p])) ++p;
  return p;
}
// The position just past the first `close` at or after `from`, or the end of the text.
std::size_t past(std::string_view text, std::size_t from, std::string_view close);
// A quoted string opened at `p`, ending at the next same quote (a backslash skips one character);
// when `stop_at_line_feed`, a line feed also ends it, inside the span. Returns the end.
std::size_t quoted_end(std::string_view text, std::size_t p, bool stop_at_line_feed);

// The generic scanner of one table language.
std::vector<HighlightSpan> highlight_generic(const LanguageDef& def, std::string_view text);
std::vector<HighlightSpan> highlight_html(std::string_view text);
std::vector<HighlightSpan> highlight_markdown(std::string_view text);
// Appends `spans` to `out`, moved by `offset`.
void append_shifted(std::vector<HighlightSpan>& out, const std::vector<HighlightSpan>& spans,
                    std::size_t offset);
std::string ascii_lower(std::string_view s);

}  // namespace app::highlight
