// The markup scanner: comments, tag names, attribute names and values; the bodies of script and
// style elements go to the script and style-sheet scanners.
#include "app/src/markdown/highlight_scan.h"

#include <algorithm>

namespace app::highlight {

namespace {

bool is_tag_char(char c) {
  return is_letter(c) || is_digit(c) || c == '-' || c == '.' || c == ':' || c == '_';
}
bool is_attr_char(char c) { return is_tag_char(c) || c == '@'; }

// The body of an embedded element runs to the first "</name" in any case, or to the end. The
// search compares in place: a copy of the rest per element would make many elements quadratic.
std::size_t body_end(std::string_view text, std::size_t from, std::string_view name) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  for (std::size_t at = text.find("</", from); at != std::string_view::npos;
       at = text.find("</", at + 2)) {
    const std::string_view candidate = text.substr(at + 2, name.size());
    if (candidate.size() == name.size() &&
        std::equal(candidate.begin(), candidate.end(), name.begin(),
                   [&](char a, char b) { return lower(a) == b; }))
      return at;
  }
  return text.size();
}

}  // namespace

std::vector<HighlightSpan> highlight_html(std::string_view text) {
  std::vector<HighlightSpan> spans;
  std::size_t p = 0;
  while (p < text.size()) {
    if (text.substr(p).starts_with("<!--")) {
      const std::size_t end = past(text, p + 4, "-->");
      spans.push_back({p, end, TokenKind::Comment});
      p = end;
      continue;
    }
    if (text[p] != '<') {
      p += char_length(text, p);
      continue;
    }
    ++p;
    bool closing = false;
    if (p < text.size() && (text[p] == '!' || text[p] == '/' || text[p] == '?')) {
      closing = text[p] == '/';
      ++p;
    }
    const std::size_t name_end = run_while(text, p, is_tag_char);
    if (name_end == p) continue;
    spans.push_back({p, name_end, TokenKind::Keyword});
    const std::string name = ascii_lower(text.substr(p, name_end - p));
    p = name_end;
    while (p < text.size() && text[p] != '>') {
      const char c = text[p];
      if (c == '"' || c == '\'') {
        const std::size_t close = text.find(c, p + 1);
        const std::size_t end = close == std::string_view::npos ? text.size() : close + 1;
        spans.push_back({p, end, TokenKind::String});
        p = end;
      } else if (is_letter(c) || c == '@' || c == '_') {
        const std::size_t end = run_while(text, p, is_attr_char);
        spans.push_back({p, end, TokenKind::Number});
        p = end;
      } else {
        p += char_length(text, p);
      }
    }
    if (p >= text.size()) break;
    ++p;  // the ">"
    if (closing || (name != "script" && name != "style")) continue;
    const std::size_t end = body_end(text, p, name);
    const std::string_view body = text.substr(p, end - p);
    append_shifted(spans, name == "script" ? highlight_code("js", body) : highlight_css(body), p);
    p = end;
  }
  return spans;
}

}  // namespace app::highlight
