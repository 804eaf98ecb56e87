// Mouse selection: a press places the caret (shift extends), two clicks take the run under the
// pointer, three the logical line; a drag from a single press extends from its anchor.
#include "app/src/widgets/text_field/field_ops.h"

namespace app {

EditResult mouse_down(TextFieldState& s, ui::Point position, int click_count, bool shift) {
  auto hit = offset_at_position(s, position);
  if (!hit) return EditResult::Nothing;
  const size_t p = std::min(*hit, s.text.size());
  s.preferred_x.reset();
  if (click_count <= 1) {
    if (shift)
      select_to(s, p);
    else
      collapse_at(s, p);
    s.is_selecting = true;
    return EditResult::Repaint;
  }
  ByteRange r{0, s.text.size()};
  if (s.multiline) r = click_count == 2 ? run_at(s.text, p) : line_bounds_at(s.text, p);
  s.selected_range = r;
  s.selection_reversed = false;
  return EditResult::Repaint;
}

EditResult mouse_move(TextFieldState& s, ui::Point position, bool left_held) {
  if (!s.is_selecting || !left_held) return EditResult::Nothing;
  auto hit = offset_at_position(s, position);
  if (!hit) return EditResult::Nothing;
  // A drag keeps the column that vertical moves remember.
  const auto kept = s.preferred_x;
  select_to(s, *hit);
  s.preferred_x = kept;
  return EditResult::Repaint;
}

void mouse_up(TextFieldState& s) { s.is_selecting = false; }

}  // namespace app
