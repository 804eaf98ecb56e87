#pragma once
// Code highlighting: one forward scan per language family turns a code text into token spans
// (byte ranges with one of five kinds) that the views paint in the theme's syntax colours.
#include "app/src/model/highlighted_text.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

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

// `text` cut at its line feeds, each line with the pieces of `spans` that fall inside it.
std::vector<HighlightedLine> highlights_by_line(std::string_view text,
                                                const std::vector<HighlightSpan>& spans);

}  // namespace app
