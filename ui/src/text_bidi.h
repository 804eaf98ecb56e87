#pragma once
// The embeddings, overrides and isolates a text holds open, followed as the bidirectional
// algorithm follows them: each opener nests one deeper, a PDF closes the innermost embedding or
// override unless an isolate is innermost, a PDI closes the innermost isolate and all that
// opened inside it, a closer that matches nothing does nothing, and a paragraph ends them all.
// The system's bidi library crashes or runs for minutes on a text nested past its own limit,
// so no text is laid out nested deeper than `kMaxBidiDepth`.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Far below the library's limit even when each opener raises the level by two, and deeper
// than any text written for people nests.
inline constexpr std::size_t kMaxBidiDepth = 32;

// Embeddings, overrides and isolates, their closers among them: U+202A to U+202E and U+2066 to
// U+2069.
bool is_bidi_control(char32_t c);

// The bidirectional control whose three bytes start at `i`, or 0. Every one of them is
// E2 80 AA..AE or E2 81 A6..A9, so bytes that are no UTF-8 around it change nothing.
char32_t bidi_control_at(std::string_view text, std::size_t i);

// Whether a text is laid out as paragraphs, a new one after each "\n", "\r" and U+2029, or as
// one paragraph whatever it holds.
enum class Paragraphs { Split, One };

class BidiNesting {
 public:
  // Follows `text` on from where the nesting stands, and answers the first byte of each control
  // that must be left out for the text to nest at most `kMaxBidiDepth` deep, with the rest
  // acting as they would in the whole text: the openers past that depth and the closers of what
  // they opened.
  std::vector<std::size_t> follow(std::string_view text, Paragraphs paragraphs);

  // What is open, outermost first, those past `kMaxBidiDepth` among them: true for an isolate.
  const std::vector<bool>& open() const { return open_; }

 private:
  // Answers whether the control `c` stays.
  bool take(char32_t c);

  std::vector<bool> open_;
  std::vector<std::size_t> isolates_;  // where each open isolate stands in `open_`
};

// `text` with each control `BidiNesting::follow` leaves out replaced by a word joiner, which
// draws nothing and has as many bytes; none when every control stays.
std::optional<std::string> within_bidi_depth(std::string_view text, Paragraphs paragraphs);

}  // namespace ui
