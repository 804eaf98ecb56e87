// The scanner of markdown source: headings, quotes, list markers, inline code, link targets, and
// fenced code handed back to the highlighter for its language.
#include "app/src/markdown/highlight_scan.h"
#include "app/src/markdown/lines.h"
#include "app/src/model/text.h"

#include <algorithm>

namespace app::highlight {

namespace {

struct OpenFence {
  std::string language;
  std::size_t code_start = 0;
};

// Fenced code is coloured by its language only where that language has a scanner of its own
// that is safe to nest; anything else is one string.
bool colours_fenced(std::string_view language) {
  return keyword_language(language) || language == "css" || language == "xml" ||
         language == "svg" || language == "html";
}

void scan_inline(std::string_view text, std::size_t p, std::size_t end,
                 std::vector<HighlightSpan>& spans) {
  // Once no closing byte follows, none follows a later opener either: the line is searched for
  // each closer at most once past that point, so a line of openers stays linear.
  bool tick_closes = true, paren_closes = true;
  while (p < end) {
    const std::string_view rest = text.substr(p, end - p);
    if (rest[0] == '`' && tick_closes) {
      const std::size_t close = rest.find('`', 1);
      if (close != std::string_view::npos) {
        spans.push_back({p, p + close + 1, TokenKind::String});
        p += close + 1;
        continue;
      }
      tick_closes = false;
    } else if (rest.starts_with("](") && paren_closes) {
      const std::size_t close = rest.find(')', 2);
      if (close != std::string_view::npos) {
        spans.push_back({p + 2, p + close, TokenKind::Function});
        p += close + 1;
        continue;
      }
      paren_closes = false;
    }
    p += char_length(text, p);
  }
}

// The end of the list marker at the start of `s`, or 0 when there is none.
std::size_t list_marker(std::string_view s) {
  if (s.size() >= 2 && (s[0] == '*' || s[0] == '+' || s[0] == '-') && s[1] == ' ') return 1;
  const std::size_t digits = run_while(s, 0, is_digit);
  if (digits > 0 && digits + 1 < s.size() && (s[digits] == '.' || s[digits] == ')') &&
      s[digits + 1] == ' ')
    return digits + 1;
  return 0;
}

}  // namespace

std::vector<HighlightSpan> highlight_markdown(std::string_view text) {
  std::vector<HighlightSpan> spans;
  std::optional<OpenFence> fence;
  markdown::for_each_line(text, [&](const markdown::Line& line) {
    const std::size_t lead = markdown::leading_space(line.content);
    const std::size_t from = line.start + lead;
    const std::size_t end = line.start + line.content.size();
    const std::string_view trimmed = line.content.substr(lead);
    if (trimmed.starts_with("```") || trimmed.starts_with("~~~")) {
      if (!fence) {
        fence = OpenFence{ascii_lower(trim_unicode(trimmed.substr(3))),
                          line.start + line.segment.size()};
      } else {
        const std::string_view code =
            text.substr(fence->code_start, line.start - fence->code_start);
        if (colours_fenced(fence->language))
          append_shifted(spans, highlight_code(fence->language, code), fence->code_start);
        else
          spans.push_back({fence->code_start, line.start, TokenKind::String});
        fence.reset();
      }
      spans.push_back({from, end, TokenKind::Comment});
      return;
    }
    if (fence) return;
    const std::size_t hashes = run_while(trimmed, 0, [](char c) { return c == '#'; });
    if (hashes >= 1 && hashes <= 6 && hashes < trimmed.size() && trimmed[hashes] == ' ') {
      spans.push_back({from, end, TokenKind::Keyword});
      return;
    }
    if (trimmed.starts_with(">")) {
      spans.push_back({from, end, TokenKind::Comment});
      return;
    }
    const std::size_t marker = list_marker(trimmed);
    if (marker > 0) spans.push_back({from, from + marker, TokenKind::Number});
    scan_inline(text, from + marker, end, spans);
  });
  if (fence) spans.push_back({fence->code_start, text.size(), TokenKind::String});
  std::stable_sort(spans.begin(), spans.end(), [](const HighlightSpan& a, const HighlightSpan& b) {
    return a.start < b.start;
  });
  return spans;
}

}  // namespace app::highlight
