// The style-sheet scanner: comments, at-rules, strings, hex colours, numbers with units, and
// property, function and custom-property names.
#include "app/src/markdown/highlight_scan.h"

namespace app {

namespace {

using namespace highlight;

bool is_name(char c) { return is_word(c) || c == '-'; }
bool is_hex_letter(char c) { return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

// Each branch moves `p` forward and adds at most one span, so the spans come out in ascending
// order without overlap, as the split into lines needs.
std::vector<HighlightSpan> highlight_css(std::string_view text) {
  std::vector<HighlightSpan> spans;
  // Counts open braces, which tell a colour from an id selector: in "#add { color: #add }" only
  // the second "#add" becomes a Number.
  std::size_t depth = 0;
  std::size_t p = 0;
  // Gives a zero byte past the end, so looking ahead needs no bounds checks.
  const auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
  while (p < text.size()) {
    const char c = text[p];
    const std::string_view rest = text.substr(p);
    if (rest.starts_with("/*")) {
      const std::size_t end = past(text, p + 2, "*/");
      spans.push_back({p, end, TokenKind::Comment});
      p = end;
    } else if (rest.starts_with("!important") || c == '@') {
      // The 10 is the length of "!important"; after an "@" the name that follows joins the span.
      const std::size_t end = run_while(text, p + (c == '@' ? 1 : 10), is_name);
      spans.push_back({p, end, TokenKind::Keyword});
      p = end;
    } else if (c == '"' || c == '\'') {
      const std::size_t end = quoted_end(text, p, true);
      spans.push_back({p, end, TokenKind::String});
      p = end;
    } else if (c == '#' && depth > 0 && (is_digit(at(p + 1)) || is_hex_letter(at(p + 1)))) {
      const std::size_t end =
          run_while(text, p + 1, [](char d) { return is_letter(d) || is_digit(d); });
      spans.push_back({p, end, TokenKind::Number});
      p = end;
    } else if ((is_digit(c) || (c == '.' && is_digit(at(p + 1)))) &&
               (p == 0 || !is_name(text[p - 1]))) {
      // The unit belongs to the number, so "1.5rem" and "50%" are one span each.
      const std::size_t end = run_while(
          text, p + 1, [](char d) { return is_letter(d) || is_digit(d) || d == '.' || d == '%'; });
      spans.push_back({p, end, TokenKind::Number});
      p = end;
    } else if (c == '{') {
      ++depth;
      ++p;
    } else if (c == '}') {
      // A surplus "}" is ignored; the unsigned count would otherwise wrap and make the rest look
      // like the inside of a block.
      if (depth > 0) --depth;
      ++p;
    } else if (is_letter(c) || c == '_' ||
               (c == '-' && (at(p + 1) == '-' || is_letter(at(p + 1))))) {
      const std::size_t end = run_while(text, p, is_name);
      const std::size_t next = run_while(text, end, [](char d) { return d == ' ' || d == '\t'; });
      const char after = at(next);
      // The second colon is checked so that a nested "a::before" does not turn "a" into a property
      // name. Blanks before the colon are already skipped, so "color :" counts as one.
      const bool property = depth > 0 && after == ':' && at(next + 1) != ':';
      if (property || after == '(' || rest.starts_with("--"))
        spans.push_back({p, end, TokenKind::Function});
      p = end;
    } else {
      p += char_length(text, p);
    }
  }
  return spans;
}

}  // namespace app
