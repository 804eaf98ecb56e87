#pragma once
// A fetched page as readable text: blocks (headings, paragraphs, list items, preformatted text)
// of spans, a span optionally linking to an absolute http or https address.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct TextSpan {
  std::string text;
  std::optional<std::string> link;
  friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

enum class TextBlockKind : std::uint8_t { Heading, Paragraph, ListItem, Preformatted };

struct TextBlock {
  std::vector<TextSpan> spans;
  TextBlockKind kind = TextBlockKind::Paragraph;
  std::uint8_t level = 0;  // 1 to 6, for headings
  friend bool operator==(const TextBlock&, const TextBlock&) = default;
};

struct PageText {
  std::string title;
  std::vector<TextBlock> blocks;
};

// At most this many blocks come out of one page.
inline constexpr std::size_t kMaxPageTextBlocks = 3000;

// The page's title and text; links are resolved against `base` (the address it came from).
PageText html_to_page_text(std::string_view html, std::string_view base);
// "&lt;", "&#65;", "&#x42;" and the few named references, decoded once.
std::string decode_html_entities(std::string_view text);
// The path with "." and ".." pieces taken out (a query kept as it is).
std::string normalize_url_path(std::string_view path);
// The absolute http or https address an href names on a page from `base`; none for anything
// else (a fragment, another scheme, an address that does not resolve).
std::optional<std::string> resolve_href(std::string_view href, std::string_view base);

}  // namespace app
