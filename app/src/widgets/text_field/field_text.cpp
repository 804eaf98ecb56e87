#include "app/src/widgets/text_field/field_text.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>

#include "platform/src/utf8.h"

namespace app {

namespace {

char32_t char_at(std::string_view text, size_t p) {
  size_t pos = p;
  return platform::next_code_point(text, pos);
}

CharClass class_at(std::string_view text, size_t p) { return char_class(char_at(text, p)); }

CharClass class_before(std::string_view text, size_t p) {
  return class_at(text, prev_char_boundary(text, p));
}

}  // namespace

size_t prev_char_boundary(std::string_view text, size_t p) {
  return platform::previous_code_point_start(text, p);
}

size_t next_char_boundary(std::string_view text, size_t p) {
  if (p >= text.size()) return text.size();
  size_t pos = p;
  platform::next_code_point(text, pos);
  return std::min(pos, text.size());
}

size_t char_count(std::string_view text, size_t p) {
  p = std::min(p, text.size());
  size_t n = 0;
  for (size_t i = 0; i < p; i = next_char_boundary(text, i)) ++n;
  return n;
}

size_t offset_of_char(std::string_view text, size_t n) {
  size_t i = 0;
  for (; n > 0 && i < text.size(); --n) i = next_char_boundary(text, i);
  return i;
}

CharClass char_class(char32_t c) {
  if (c == U'_') return CharClass::Word;
  if (platform::is_unicode_space(c)) return CharClass::Space;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO: return CharClass::Word;
    default: return CharClass::Other;
  }
}

bool space_before(std::string_view text, size_t p) {
  return p > 0 && class_before(text, p) == CharClass::Space;
}

ByteRange line_bounds_at(std::string_view text, size_t p) {
  p = std::min(p, text.size());
  const size_t nl_before = p == 0 ? std::string_view::npos : text.rfind('\n', p - 1);
  const size_t start = nl_before == std::string_view::npos ? 0 : nl_before + 1;
  const size_t nl_after = text.find('\n', p);
  return {start, nl_after == std::string_view::npos ? text.size() : nl_after};
}

size_t next_word_end(std::string_view text, size_t p) {
  p = std::min(p, text.size());
  while (p < text.size() && class_at(text, p) != CharClass::Word) p = next_char_boundary(text, p);
  while (p < text.size() && class_at(text, p) == CharClass::Word) p = next_char_boundary(text, p);
  return p;
}

size_t prev_word_start(std::string_view text, size_t p) {
  p = std::min(p, text.size());
  while (p > 0 && class_before(text, p) != CharClass::Word) p = prev_char_boundary(text, p);
  while (p > 0 && class_before(text, p) == CharClass::Word) p = prev_char_boundary(text, p);
  return p;
}

ByteRange run_at(std::string_view text, size_t p) {
  if (text.empty()) return {0, 0};
  p = std::min(p, text.size());
  const size_t probe = p == text.size() ? prev_char_boundary(text, p) : p;
  const CharClass cls = class_at(text, probe);
  if (cls == CharClass::Other) return {probe, next_char_boundary(text, probe)};
  size_t start = probe, end = probe;
  while (start > 0 && class_before(text, start) == cls) start = prev_char_boundary(text, start);
  while (end < text.size() && class_at(text, end) == cls) end = next_char_boundary(text, end);
  return {start, end};
}

ByteRange utf16_range_to_byte_range(std::string_view text, Utf16Span range) {
  return {platform::utf8_offset_for_utf16(text, range.start),
          platform::utf8_offset_for_utf16(text, range.end)};
}

Utf16Span byte_range_to_utf16(std::string_view text, ByteRange range) {
  auto units = [&](size_t end) {
    return platform::utf16_length(text.substr(0, std::min(end, text.size())));
  };
  return {units(range.start), units(range.end)};
}

namespace {

bool continues_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A byte's own pseudo-random value, for the rolling hash below.
std::uint64_t byte_hash(unsigned char c) {
  std::uint64_t z = c + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Where a run with no space is cut: in the second half of the limit, at the first character
// boundary that the eight bytes before it mark (about one in 256 places does). The cut follows
// the text, not the distance from the line's start, so a byte typed in the middle of a long line
// moves the cuts after it along with the text and the pieces there keep their layouts; a run
// marked nowhere is cut at the limit.
size_t marked_cut(std::string_view text, size_t start, size_t limit) {
  constexpr size_t kLooksBack = 8;
  const size_t first = start + kFieldPieceBytes / 2;
  std::uint64_t h = 0;
  for (size_t i = first - kLooksBack; i < limit;) {
    h = (h << 1) + byte_hash(static_cast<unsigned char>(text[i++]));
    if (i >= first && (h & 0xFF) == 0 && !continues_character(text[i])) return i;
  }
  size_t cut = limit;
  while (cut > start + 1 && continues_character(text[cut])) --cut;
  return cut;
}

// Where a piece of a long line that starts at `start` ends: after the last space that keeps it
// within the limit, else at a character boundary that keeps it within the limit.
size_t piece_end(std::string_view text, size_t start, size_t line_end) {
  const size_t limit = start + kFieldPieceBytes;
  if (line_end <= limit) return line_end;
  const size_t space = text.substr(start, kFieldPieceBytes).rfind(' ');
  if (space != std::string_view::npos && space > 0) return start + space + 1;
  return marked_cut(text, start, limit);
}

}  // namespace

FieldPiece FieldPieceCursor::next() {
  if (!line_known_) {
    newline_ = text_.find('\n', start_);
    line_end_ = newline_ == std::string_view::npos ? text_.size() : newline_;
    line_known_ = true;
  }
  const size_t end = piece_end(text_, start_, line_end_);
  const FieldPiece piece{start_, end - start_, end < line_end_};
  if (piece.continues) {
    start_ = end;
  } else if (newline_ == std::string_view::npos) {
    done_ = true;
  } else {
    start_ = newline_ + 1;
    line_known_ = false;
  }
  return piece;
}

std::vector<FieldPiece> field_pieces(std::string_view text) {
  std::vector<FieldPiece> pieces;
  for (FieldPieceCursor cursor(text, 0); !cursor.done();) pieces.push_back(cursor.next());
  return pieces;
}

std::string normalize_line_breaks(std::string_view text, bool multiline) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (multiline) {
      if (c == '\r') {
        out += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      } else {
        out += c;
      }
    } else {
      out += (c == '\r' || c == '\n') ? ' ' : c;
    }
  }
  return out;
}

}  // namespace app
