// The platform's text input: typed text, input-method composition and the input method's queries,
// in UTF-16 units at this boundary and in bytes inside the field.
#include <algorithm>

#include "app/src/widgets/text_field/field_ops.h"
#include "platform/src/utf8.h"
#include "ui/src/text_measurer.h"

namespace app {

namespace {

// This is three bytes in UTF-8, and index_for_point divides display offsets by a literal 3, so a
// replacement of another length means changing that divisor too.
constexpr std::string_view kBullet = "\u2022";

ByteRange to_bytes(std::string_view text, Utf16Span r) {
  // A range given backwards is taken the right way round.
  return utf16_range_to_byte_range(text, {std::min(r.start, r.end), std::max(r.start, r.end)});
}

// An explicit range wins, then the composition in progress, then the selection. The mark has to
// come before the selection so that each new composition text replaces the last one whole,
// wherever the caret stands inside it.
ByteRange input_target(const TextFieldState& s, std::optional<Utf16Span> range) {
  if (range) return to_bytes(s.text, *range);
  return s.marked_range.value_or(s.selected_range);
}

// Offsets past the end count as the end. In "a😀b", byte 5 gives 3 units: one for the letter and
// two for the emoji.
size_t utf16_units_before(std::string_view text, size_t offset) {
  return platform::utf16_length(text.substr(0, std::min(offset, text.size())));
}

float single_line_x(const ui::TextLayout& line, size_t display_offset) {
  return line.point_for_index(display_offset).x.f();
}

}  // namespace

TextForRange text_for_range(const TextFieldState& s, Utf16Span range) {
  const ByteRange bytes = to_bytes(s.text, range);
  // Converted back from the bytes, so it describes the text returned rather than the range asked
  // for.
  const Utf16Span used = byte_range_to_utf16(s.text, bytes);
  // The platform asks a masked field for what it shows, never for the secret itself.
  if (shows_bullets(s)) {
    std::string bullets;
    // One bullet per character, not per byte: in "héy", bytes 1 to 3 give a single bullet.
    for (size_t i = char_count(s.text, bytes.start); i < char_count(s.text, bytes.end); ++i)
      bullets += kBullet;
    return {std::move(bullets), used};
  }
  return {s.text.substr(bytes.start, bytes.end - bytes.start), used};
}

Utf16Span selected_utf16_range(const TextFieldState& s) {
  return byte_range_to_utf16(s.text, s.selected_range);
}

std::optional<Utf16Span> marked_utf16_range(const TextFieldState& s) {
  if (!s.marked_range) return std::nullopt;
  return byte_range_to_utf16(s.text, *s.marked_range);
}

// Only the mark goes; the composed text stays and no undo step is recorded.
void unmark_text(TextFieldState& s) { s.marked_range.reset(); }

// With no range during a composition, the marked text is the target, so the committed text takes
// its place.
EditResult replace_text_in_range(TextFieldState& s, std::optional<Utf16Span> range,
                                 std::string_view text, ui::Instant now) {
  const ByteRange target = input_target(s, range);
  replace_range(s, target.start, target.end, normalize_line_breaks(text, s.multiline), now);
  return EditResult::Changed;
}

EditResult replace_and_mark_text(TextFieldState& s, std::optional<Utf16Span> range,
                                 std::string_view text, std::optional<Utf16Span> selected,
                                 ui::Instant now) {
  const ByteRange target = input_target(s, range);
  // A composition is one undo step, recorded when it starts.
  if (!s.marked_range && !(target.empty() && text.empty()))
    record_edit(s.history, now, EditKind::Other, s.selected_range, s.selection_reversed);
  // The change is noted in the newest undo step, so record_edit must have run first. While a mark
  // is set, later calls add to the step that the first one opened.
  apply_edit(s, target.start, target.end, text);
  s.selection_reversed = false;
  if (text.empty())
    s.marked_range.reset();
  else
    s.marked_range = ByteRange{target.start, target.start + text.size()};
  if (selected) {
    // `selected` counts from the start of the new text, not of the field. With the target at byte
    // 4, text "né" and units 1 to 2, the bytes are 1 to 3 and the selection becomes 5 to 7.
    const ByteRange in = to_bytes(text, *selected);
    s.selected_range = {target.start + in.start, target.start + in.end};
  } else {
    const size_t caret = target.start + text.size();
    s.selected_range = {caret, caret};
  }
  return EditResult::Changed;
}

std::optional<ui::Bounds> bounds_for_range(const TextFieldState& s, Utf16Span range,
                                           const ui::Bounds& element) {
  const ByteRange r = to_bytes(s.text, range);
  if (s.multiline) {
    if (s.layout.line_layouts.empty()) return std::nullopt;
    auto a = position_of_offset(s, r.start);
    auto b = position_of_offset(s, r.end);
    if (!a || !b) return std::nullopt;
    const ui::Pixels lh = ui::px(s.layout.line_height);
    // A range ending on a lower row, left of where it began, gets zero width but its full height:
    // from (50, 0) to (10, 20) with 20 px rows, the size is 0 by 40.
    return ui::Bounds{element.origin + *a,
                      {ui::max(a->x, b->x) - a->x, ui::max(a->y, b->y) + lh - a->y}};
  }
  if (!s.layout.single_line_layout) return std::nullopt;
  const ui::TextLayout& line = *s.layout.single_line_layout;
  // The layout was made from the displayed text, so byte offsets must become display offsets
  // first.
  const float xa = single_line_x(line, display_offset(s, r.start));
  const float xb = single_line_x(line, display_offset(s, r.end));
  return ui::Bounds{{element.origin.x - ui::px(s.layout.scroll_x) + ui::px(xa), element.origin.y},
                    {ui::px(xb - xa), element.size.height}};
}

std::optional<size_t> index_for_point(const TextFieldState& s, ui::Point point) {
  if (!s.layout.last_bounds || !s.layout.last_bounds->contains(point)) return std::nullopt;
  if (s.multiline) {
    auto offset = offset_at_position(s, point);
    if (!offset) return std::nullopt;
    return utf16_units_before(s.text, *offset);
  }
  if (!s.layout.single_line_layout) return std::nullopt;
  const ui::TextLayout& line = *s.layout.single_line_layout;
  // Adding the scroll undoes the shift that bounds_for_range subtracts.
  const float x = (point.x - s.layout.last_bounds->origin.x).f() + s.layout.scroll_x;
  if (x >= line.size().width.f()) return std::nullopt;
  // The glyph under x: the last one that starts at or before it.
  const std::string shown = display_text(s);
  // This index is only a first guess. With glyphs starting at 0, 10 and 20 and x at 17, a guess of
  // the third glyph steps back to the second.
  size_t d = line.index_for_point({ui::px(x), ui::px(0)});
  while (d > 0 && single_line_x(line, d) > x) d = prev_char_boundary(shown, d);
  const size_t offset = shows_bullets(s) ? offset_of_char(s.text, d / 3) : d;
  // For an empty text, d points into the placeholder; the clamp in utf16_units_before turns it
  // into 0.
  return utf16_units_before(s.text, offset);
}

std::string display_text(const TextFieldState& s) {
  if (s.text.empty()) return s.placeholder;
  if (!shows_bullets(s)) return s.text;
  std::string out;
  const size_t n = char_count(s.text, s.text.size());
  out.reserve(n * kBullet.size());
  for (size_t i = 0; i < n; ++i) out += kBullet;
  return out;
}

// In a masked "aéb", byte 3 follows two characters and so maps to display offset 6.
size_t display_offset(const TextFieldState& s, size_t o) {
  return shows_bullets(s) ? kBullet.size() * char_count(s.text, o) : o;
}

}  // namespace app
