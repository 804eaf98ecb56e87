#pragma once
// Code highlighting: one forward scan per language family turns a code text into token spans
// (byte ranges with one of five kinds) that the views paint in the theme's syntax colours.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

enum class TokenKind : std::uint8_t {
  Keyword = 0,
  String = 1,
  Comment = 2,
  Number = 3,
  Function = 4
};

// A token of highlighted text: bytes [start, end) on character boundaries. The spans of one text
// come in ascending order of `start` and never overlap; a span may be empty or cross line ends.
struct HighlightSpan {
  std::size_t start = 0;
  std::size_t end = 0;
  TokenKind kind = TokenKind::Keyword;
  friend bool operator==(const HighlightSpan&, const HighlightSpan&) = default;
};

// One language of the generic scanner.
struct LanguageDef {
  std::string_view line_comment;  // opens a comment to the end of the line; may be empty
  std::string_view quotes;        // characters that open and close a string
  std::string_view keywords;      // separated by single spaces
  bool block_comments = false;    // "/*" … "*/"
};

// Code longer than this is drawn plain: every scanner is linear, but a block re-highlighted on
// each streamed chunk must stay far inside a frame.
inline constexpr std::size_t kMaxHighlightedBytes = 64 * 1024;

// The spans of `text` for the language `language` (compared ASCII lower-cased); none for a name
// that selects no scanner, or for a text longer than `kMaxHighlightedBytes`.
std::vector<HighlightSpan> highlight_code(std::string_view language, std::string_view text);
// The definition that the lower-cased `name` selects, or none.
std::optional<LanguageDef> keyword_language(std::string_view name);
// The spans of a style sheet.
std::vector<HighlightSpan> highlight_css(std::string_view text);

// One line of highlighted code, for views that draw a row per line.
struct HighlightedLine {
  std::string text;                  // without its line feed; a carriage return stays
  std::vector<HighlightSpan> spans;  // offsets from the line's start, ascending, none empty
  friend bool operator==(const HighlightedLine&, const HighlightedLine&) = default;
};

// `text` cut at its line feeds, each line with the pieces of `spans` that fall inside it.
std::vector<HighlightedLine> highlights_by_line(std::string_view text,
                                                const std::vector<HighlightSpan>& spans);

}  // namespace app
