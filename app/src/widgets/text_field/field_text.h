#pragma once
// Text utilities of the text field: character steps, word and line bounds, character classes and
// the UTF-16 view of byte ranges that the platform's text input speaks.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/src/widgets/text_field/field_state.h"

namespace app {

// The boundary one character before / after `p` (0 and the end stop there).
size_t prev_char_boundary(std::string_view text, size_t p);
size_t next_char_boundary(std::string_view text, size_t p);
// The number of characters in text[..p].
size_t char_count(std::string_view text, size_t p);
// The byte offset of character number `n` (the end when the text has fewer).
size_t offset_of_char(std::string_view text, size_t n);

enum class CharClass { Word, Space, Other };
// Word characters are alphanumeric or "_"; spaces are Unicode white space.
CharClass char_class(char32_t c);
// Whether the character that ends at `p` is white space.
bool space_before(std::string_view text, size_t p);

// The start and end of the logical line holding `p` (without its "\n").
ByteRange line_bounds_at(std::string_view text, size_t p);
size_t next_word_end(std::string_view text, size_t p);
size_t prev_word_start(std::string_view text, size_t p);
// The run of one class around `p` that a double click selects.
ByteRange run_at(std::string_view text, size_t p);

struct Utf16Span {
  size_t start = 0, end = 0;
  bool operator==(const Utf16Span&) const = default;
};
ByteRange utf16_range_to_byte_range(std::string_view text, Utf16Span range);
Utf16Span byte_range_to_utf16(std::string_view text, ByteRange range);

// The pieces a multi-line field lays out: each logical line, and a line longer than
// kFieldPieceBytes cut into pieces of at most that (after its last space when it has one, else
// at a character boundary the text around it marks, else at the limit), since shaping a line
// costs more than its length. `continues`: the next piece goes on with the same line.
struct FieldPiece {
  size_t start = 0, len = 0;
  bool continues = false;
  bool operator==(const FieldPiece&) const = default;
};
inline constexpr size_t kFieldPieceBytes = 2048;
std::vector<FieldPiece> field_pieces(std::string_view text);

// Cuts those pieces one at a time from the start of any piece: what it cuts from a place depends
// only on the text from there on.
class FieldPieceCursor {
 public:
  FieldPieceCursor(std::string_view text, size_t start) : text_(text), start_(start) {}
  bool done() const { return done_; }
  // Where the next piece starts.
  size_t start() const { return start_; }
  FieldPiece next();

 private:
  std::string_view text_;
  size_t start_ = 0;
  size_t line_end_ = 0, newline_ = 0;
  bool line_known_ = false, done_ = false;
};

// Line breaks of pasted or typed text as the field keeps them: "\r\n" and "\r" become "\n" in a
// multi-line field; every "\r" and "\n" becomes a space in a single-line one.
std::string normalize_line_breaks(std::string_view text, bool multiline);

}  // namespace app
