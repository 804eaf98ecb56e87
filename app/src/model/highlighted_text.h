#pragma once
// Highlighted code as the views draw it: byte ranges of a text, each with one of five token
// kinds that the theme's syntax colours paint.
#include <cstddef>
#include <cstdint>
#include <string>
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

// One line of highlighted code, for views that draw a row per line.
struct HighlightedLine {
  std::string text;                  // without its line feed; a carriage return stays
  std::vector<HighlightSpan> spans;  // offsets from the line's start, ascending, none empty
  friend bool operator==(const HighlightedLine&, const HighlightedLine&) = default;
};

}  // namespace app
