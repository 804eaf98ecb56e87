// The scanner of the table languages: comments, strings, numbers, keywords and called names.
#include "app/src/markdown/highlight_scan.h"

namespace app::highlight {

namespace {

// The words are views into the definition's own keyword text, so they need no copies and must not
// outlive it.
std::vector<std::string_view> split_keywords(std::string_view words) {
  std::vector<std::string_view> out;
  std::size_t p = 0;
  while (p < words.size()) {
    p = run_while(words, p, is_space);
    const std::size_t end = run_while(words, p, [](char c) { return !is_space(c); });
    if (end > p) out.push_back(words.substr(p, end - p));
    p = end;
  }
  return out;
}

bool opens_line_comment(const LanguageDef& def, std::string_view text, std::size_t p) {
  // The empty case must be refused first: every text starts with an empty string, so JSON would
  // otherwise become comments throughout.
  if (def.line_comment.empty() || !text.substr(p).starts_with(def.line_comment)) return false;
  // A "#" inside a word ("a#b") is part of the word.
  if (def.line_comment == "#") return p == 0 || is_space(text[p - 1]);
  return true;
}

}  // namespace

// Comments are tried before strings, and each is consumed whole. A quote inside a comment
// therefore opens no string, and "//" inside a string opens no comment.
std::vector<HighlightSpan> highlight_generic(const LanguageDef& def, std::string_view text) {
  const std::vector<std::string_view> keywords = split_keywords(def.keywords);
  std::vector<HighlightSpan> spans;
  std::size_t p = 0;
  while (p < text.size()) {
    const char c = text[p];
    if (opens_line_comment(def, text, p)) {
      // The line feed stays outside the comment span and is passed over by the next step.
      std::size_t end = text.find('\n', p);
      if (end == std::string_view::npos) end = text.size();
      spans.push_back({p, end, TokenKind::Comment});
      p = end;
    } else if (def.block_comments && text.substr(p).starts_with("/*")) {
      const std::size_t end = past(text, p + 2, "*/");
      spans.push_back({p, end, TokenKind::Comment});
      p = end;
    } else if (def.quotes.find(c) != std::string_view::npos) {
      // Only a backtick string may run across lines; with the other quotes, an unclosed string
      // colours no further than its line, unless a backslash precedes the line feed.
      const std::size_t end = quoted_end(text, p, c != '`');
      spans.push_back({p, end, TokenKind::String});
      p = end;
    } else if (is_digit(c) && (p == 0 || !is_word(text[p - 1]))) {
      // Letters, underscores and dots all continue the number, so "0xFF", "1_000" and "1.5f" are
      // single spans.
      const std::size_t end = run_while(text, p + 1, [](char d) { return is_word(d) || d == '.'; });
      spans.push_back({p, end, TokenKind::Number});
      p = end;
    } else if (is_letter(c) || c == '_') {
      const std::size_t end = run_while(text, p, is_word);
      const std::string_view word = text.substr(p, end - p);
      bool keyword = false;
      for (std::string_view k : keywords) keyword = keyword || k == word;
      if (keyword) {
        spans.push_back({p, end, TokenKind::Keyword});
      } else {
        // Skipping "!" lets a macro call such as "println!(" count as a call; the span still
        // covers just "println".
        const std::size_t after = run_while(text, end, [](char d) { return d == ' ' || d == '!'; });
        if (after < text.size() && text[after] == '(')
          spans.push_back({p, end, TokenKind::Function});
      }
      p = end;
    } else {
      p += char_length(text, p);
    }
  }
  return spans;
}

}  // namespace app::highlight
