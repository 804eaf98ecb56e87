// Plain text into spans, with the paths and web addresses written in it as links.
#include "app/src/markdown/markdown_builder.h"

#include <algorithm>

namespace app {

namespace {

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

struct LinkWord {
  std::size_t start;
  std::size_t end;
  LinkTarget target;
};

// The part of `word` that may name a target: opening and closing punctuation stripped, keeping
// a closing parenthesis that balances one inside (addresses ending in "(…)").
std::pair<std::size_t, std::size_t> strip_punctuation(std::string_view word) {
  constexpr std::string_view kOpening = "\"'(<[`{";
  constexpr std::string_view kClosing = "!\"'),.:;>?]`}";
  std::size_t a = 0, b = word.size();
  while (a < b && kOpening.find(word[a]) != std::string_view::npos) ++a;
  // The parentheses of word[a, b), counted once: a word of many closing ones stays linear.
  const std::string_view kept = word.substr(a, b - a);
  const auto opens = std::count(kept.begin(), kept.end(), '(');
  auto closes = std::count(kept.begin(), kept.end(), ')');
  while (b > a && kClosing.find(word[b - 1]) != std::string_view::npos) {
    if (word[b - 1] == ')') {
      if (opens > closes - 1) break;
      --closes;
    }
    --b;
  }
  return {a, b};
}

}  // namespace

void push_inline_text(MarkdownBuilder& builder, std::string_view text) {
  const auto span = [&](std::string_view piece, std::optional<LinkTarget> link) {
    if (piece.empty()) return;
    builder.add_span({std::string(piece), std::move(link), builder.strong_depth > 0,
                      builder.emphasis_depth > 0, false});
  };
  if (builder.link) {
    span(text, builder.link);
    return;
  }
  std::vector<LinkWord> words;
  std::size_t p = 0;
  while (p < text.size()) {
    while (p < text.size() && is_ascii_space(text[p])) ++p;
    std::size_t end = p;
    while (end < text.size() && !is_ascii_space(text[end])) ++end;
    if (end > p) {
      const auto [a, b] = strip_punctuation(text.substr(p, end - p));
      if (b > a)
        if (auto target = classify_link_target(text.substr(p + a, b - a), false))
          words.push_back({p + a, p + b, std::move(*target)});
    }
    p = end;
  }
  std::size_t at = 0;
  for (LinkWord& w : words) {
    span(text.substr(at, w.start - at), std::nullopt);
    span(text.substr(w.start, w.end - w.start), std::move(w.target));
    at = w.end;
  }
  span(text.substr(at), std::nullopt);
}

}  // namespace app
