// Editing with grouped undo: every change of the text goes through replace_range, which records
// the state before it; runs of typing or of single deletions within a second are one step.
#include <algorithm>
#include <chrono>

#include "app/src/widgets/text_field/field_ops.h"

namespace app {

namespace {

TextFieldSnapshot snapshot_of(const TextFieldState& s) {
  return {s.text, s.selected_range, s.selection_reversed};
}

void restore(TextFieldState& s, TextFieldSnapshot snap) {
  s.text = std::move(snap.text);
  s.selected_range = snap.selected_range;
  s.selection_reversed = snap.selection_reversed;
  s.marked_range.reset();
  s.preferred_x.reset();
}

EditKind classify(std::string_view text, size_t start, size_t end, std::string_view inserted) {
  if (end > start)
    return inserted.empty() && next_char_boundary(text, start) == end ? EditKind::DeleteOne
                                                                      : EditKind::Other;
  return !inserted.empty() && inserted.find('\n') == std::string_view::npos ? EditKind::Typing
                                                                            : EditKind::Other;
}

// The selection, or the range that `empty_case` picks around the caret, removed.
template <class F>
EditResult remove(TextFieldState& s, const FieldEnv& env, F empty_case) {
  ByteRange r = s.selected_range;
  if (r.empty()) r = empty_case(r.end);
  replace_range(s, r.start, r.end, {}, env.now);
  return EditResult::Changed;
}

}  // namespace

TextFieldState multiline_field_state(std::string placeholder) {
  TextFieldState s;
  s.multiline = true;
  s.placeholder = std::move(placeholder);
  return s;
}

TextFieldState single_line_field_state(std::string text) {
  TextFieldState s;
  s.text = std::move(text);
  s.selected_range = {0, s.text.size()};
  return s;
}

void set_field_text(TextFieldState& s, std::string text) {
  s.text = std::move(text);
  s.selected_range = {s.text.size(), s.text.size()};
  s.selection_reversed = false;
  s.preferred_x.reset();
  s.marked_range.reset();
  s.history.last_edit_time.reset();
  s.history.undo_stack.clear();
  s.history.redo_stack.clear();
}

EditResult insert_field_text(TextFieldState& s, std::string_view text, const FieldEnv& env) {
  const ByteRange target = s.marked_range.value_or(s.selected_range);
  replace_range(s, target.start, target.end, text, env.now);
  return EditResult::Changed;
}

void replace_range(TextFieldState& s, size_t start, size_t end, std::string_view text,
                   ui::Instant now) {
  end = std::min(end, s.text.size());
  start = std::min(start, end);
  // An edit that leaves the text as it was records nothing: a held Backspace at the start must
  // neither empty redo nor push the history out.
  const bool changes = end - start != text.size() || s.text.compare(start, end - start, text) != 0;
  if (changes) {
    record_edit(s.history, now, classify(s.text, start, end, text), snapshot_of(s));
    s.text.replace(start, end - start, text);
  }
  const size_t caret = start + text.size();
  s.selected_range = {caret, caret};
  s.selection_reversed = false;
  s.preferred_x.reset();
  s.marked_range.reset();
}

void record_edit(EditHistory& h, ui::Instant now, EditKind kind, TextFieldSnapshot snapshot) {
  const bool merges = kind != EditKind::Other && h.last_edit_time && kind == h.last_edit_kind &&
                      now - *h.last_edit_time < std::chrono::seconds(1);
  if (!merges) {
    if (h.undo_stack.size() >= EditHistory::kMaxUndo) h.undo_stack.erase(h.undo_stack.begin());
    h.undo_stack.push_back(std::move(snapshot));
  }
  h.redo_stack.clear();
  h.last_edit_time = now;
  h.last_edit_kind = kind;
}

// Undo and redo: the newest state of `from` comes back, the current one goes on `to`.
static EditResult step_history(TextFieldState& s, std::vector<TextFieldSnapshot>& from,
                               std::vector<TextFieldSnapshot>& to) {
  if (from.empty()) return EditResult::Nothing;
  TextFieldSnapshot snap = std::move(from.back());
  from.pop_back();
  to.push_back(snapshot_of(s));
  s.history.last_edit_time.reset();  // the next edit starts a new step
  restore(s, std::move(snap));
  return EditResult::Changed;
}

EditResult undo(TextFieldState& s, const FieldEnv&) {
  return step_history(s, s.history.undo_stack, s.history.redo_stack);
}

EditResult redo(TextFieldState& s, const FieldEnv&) {
  return step_history(s, s.history.redo_stack, s.history.undo_stack);
}

EditResult backspace(TextFieldState& s, const FieldEnv& env) {
  return remove(s, env, [&](size_t c) { return ByteRange{prev_char_boundary(s.text, c), c}; });
}

EditResult delete_forward(TextFieldState& s, const FieldEnv& env) {
  return remove(s, env, [&](size_t c) { return ByteRange{c, next_char_boundary(s.text, c)}; });
}

EditResult delete_word_left(TextFieldState& s, const FieldEnv& env) {
  return remove(s, env, [&](size_t c) {
    // Back over trailing white space, then to just after the white space before the word.
    size_t p = c;
    while (p > 0 && space_before(s.text, p)) p = prev_char_boundary(s.text, p);
    while (p > 0 && !space_before(s.text, p)) p = prev_char_boundary(s.text, p);
    return ByteRange{p, c};
  });
}

EditResult delete_word_right(TextFieldState& s, const FieldEnv& env) {
  return remove(s, env, [&](size_t c) { return ByteRange{c, next_word_end(s.text, c)}; });
}

EditResult delete_to_line_start(TextFieldState& s, const FieldEnv& env) {
  return remove(s, env, [&](size_t c) {
    const size_t row_start = visual_row_start(s, c);
    return row_start < c ? ByteRange{row_start, c} : ByteRange{prev_char_boundary(s.text, c), c};
  });
}

EditResult newline(TextFieldState& s, const FieldEnv& env) {
  if (!s.multiline) return EditResult::Propagate;
  replace_range(s, s.selected_range.start, s.selected_range.end, "\n", env.now);
  return EditResult::Changed;
}

EditResult copy(TextFieldState& s, const FieldEnv& env) {
  if (s.masked || s.selected_range.empty()) return EditResult::Propagate;
  const ByteRange r = s.selected_range;
  if (env.write_clipboard) env.write_clipboard({s.text.substr(r.start, r.end - r.start), {}});
  return EditResult::Nothing;
}

EditResult cut(TextFieldState& s, const FieldEnv& env) {
  if (copy(s, env) == EditResult::Propagate) return EditResult::Propagate;
  replace_range(s, s.selected_range.start, s.selected_range.end, {}, env.now);
  return EditResult::Changed;
}

EditResult paste(TextFieldState& s, const FieldEnv& env) {
  std::optional<ui::ClipboardItem> item;
  if (env.read_clipboard) item = env.read_clipboard();
  if (!item || !item->text) return EditResult::Propagate;
  return insert_field_text(s, normalize_line_breaks(*item->text, s.multiline), env);
}

EditResult submit(TextFieldState&, const FieldEnv&) { return EditResult::Submitted; }

EditResult cancel(TextFieldState& s, const FieldEnv&) {
  return s.multiline ? EditResult::Propagate : EditResult::Cancelled;
}

}  // namespace app
