// Caret and selection moves by characters, words, rows and the whole text. None of them changes
// the text or the history; each forgets the column that vertical moves keep.
#include <algorithm>

#include "app/src/widgets/text_field/field_ops.h"

namespace app {

namespace {

EditResult collapse(TextFieldState& s, size_t p) {
  collapse_at(s, p);
  return EditResult::Repaint;
}

EditResult extend(TextFieldState& s, size_t p) {
  select_to(s, p);
  return EditResult::Repaint;
}

}  // namespace

// Offsets beyond the text are clamped to its end. The reversed flag is cleared because an empty
// selection has no direction.
void collapse_at(TextFieldState& s, size_t p) {
  p = std::min(p, s.text.size());
  s.selected_range = {p, p};
  s.selection_reversed = false;
  s.preferred_x.reset();
}

void select_to(TextFieldState& s, size_t p) {
  p = std::min(p, s.text.size());
  // The anchor is the end that stays put, and it must be read before the range is overwritten.
  // With the anchor at 5, moving to 2 gives 2 to 5 reversed; moving to 8 gives 5 to 8, not
  // reversed.
  const size_t a = s.anchor();
  s.selected_range = {std::min(p, a), std::max(p, a)};
  s.selection_reversed = p < a;
  s.preferred_x.reset();
}

EditResult move_left(TextFieldState& s, const FieldEnv&) {
  const ByteRange r = s.selected_range;
  // A selection only collapses to its left edge: with 3 to 7 selected the caret lands on 3. Just a
  // bare caret steps over a character.
  return collapse(s, r.empty() ? prev_char_boundary(s.text, r.end) : r.start);
}

EditResult move_right(TextFieldState& s, const FieldEnv&) {
  const ByteRange r = s.selected_range;
  return collapse(s, r.empty() ? next_char_boundary(s.text, r.end) : r.end);
}

EditResult select_left(TextFieldState& s, const FieldEnv&) {
  // Moves the head alone, so a selection made towards the right shrinks here before it grows
  // leftwards.
  return extend(s, prev_char_boundary(s.text, s.head()));
}

EditResult select_right(TextFieldState& s, const FieldEnv&) {
  return extend(s, next_char_boundary(s.text, s.head()));
}

EditResult move_home(TextFieldState& s, const FieldEnv&) {
  // A row is one as painted, so in wrapped text this stops at the wrap and not at the line break.
  return collapse(s, visual_row_start(s, s.head()));
}

EditResult move_end(TextFieldState& s, const FieldEnv&) {
  return collapse(s, visual_row_end(s, s.head()));
}

EditResult select_home(TextFieldState& s, const FieldEnv&) {
  return extend(s, visual_row_start(s, s.head()));
}

EditResult select_end(TextFieldState& s, const FieldEnv&) {
  return extend(s, visual_row_end(s, s.head()));
}

EditResult move_doc_start(TextFieldState& s, const FieldEnv&) { return collapse(s, 0); }

EditResult move_doc_end(TextFieldState& s, const FieldEnv&) { return collapse(s, s.text.size()); }

EditResult select_doc_start(TextFieldState& s, const FieldEnv&) { return extend(s, 0); }

EditResult select_doc_end(TextFieldState& s, const FieldEnv&) { return extend(s, s.text.size()); }

EditResult move_word_left(TextFieldState& s, const FieldEnv&) {
  // Unlike move_left, a selection doesn't stop at its edge: the search for a word goes on from
  // there.
  return collapse(s, prev_word_start(s.text, s.selected_range.start));
}

EditResult move_word_right(TextFieldState& s, const FieldEnv&) {
  return collapse(s, next_word_end(s.text, s.selected_range.end));
}

EditResult select_word_left(TextFieldState& s, const FieldEnv&) {
  return extend(s, prev_word_start(s.text, s.head()));
}

EditResult select_word_right(TextFieldState& s, const FieldEnv&) {
  return extend(s, next_word_end(s.text, s.head()));
}

EditResult select_all(TextFieldState& s, const FieldEnv&) {
  // Not reversed, so the head is at the end of the text and a following select_left gives up the
  // last character.
  s.selected_range = {0, s.text.size()};
  s.selection_reversed = false;
  s.preferred_x.reset();
  return EditResult::Repaint;
}

// The two flags are down and extend. These four go straight to move_vertically, bypassing the
// helpers above that reset preferred_x.
EditResult move_up(TextFieldState& s, const FieldEnv&) { return move_vertically(s, false, false); }
EditResult move_down(TextFieldState& s, const FieldEnv&) { return move_vertically(s, true, false); }
EditResult select_up(TextFieldState& s, const FieldEnv&) { return move_vertically(s, false, true); }
EditResult select_down(TextFieldState& s, const FieldEnv&) {
  return move_vertically(s, true, true);
}

}  // namespace app
