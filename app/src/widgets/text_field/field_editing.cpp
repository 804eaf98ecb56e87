// Editing with grouped undo: every change of the text goes through replace_range, which records
// the state before it; runs of typing or of single deletions within a second are one step.
#include <algorithm>
#include <chrono>

#include "app/src/widgets/text_field/field_ops.h"

namespace app {

namespace {

// Joins a change to the step's last one when it goes on from it (typing on, deleting backwards or
// forwards), so that a run of keys is one change.
bool extend(TextEdit& last, size_t start, std::string_view removed, std::string_view inserted) {
  if (removed.empty() && last.start + last.inserted.size() == start) {
    last.inserted += inserted;
    return true;
  }
  if (!inserted.empty() || !last.inserted.empty()) return false;
  if (start + removed.size() == last.start) {
    last.removed.insert(0, removed);
    last.start = start;
    return true;
  }
  if (start == last.start) {
    last.removed += removed;
    return true;
  }
  return false;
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
    // A masked field keeps no history: its old texts are secrets nothing else may hold.
    if (!s.masked)
      record_edit(s.history, now, classify(s.text, start, end, text), s.selected_range,
                  s.selection_reversed);
    apply_edit(s, start, end, text);
  }
  const size_t caret = start + text.size();
  s.selected_range = {caret, caret};
  s.selection_reversed = false;
  s.preferred_x.reset();
  s.marked_range.reset();
}

void record_edit(EditHistory& h, ui::Instant now, EditKind kind, ByteRange selection,
                 bool reversed) {
  const bool merges = kind != EditKind::Other && h.last_edit_time && kind == h.last_edit_kind &&
                      now - *h.last_edit_time < std::chrono::seconds(1) && !h.undo_stack.empty();
  if (!merges) {
    if (h.undo_stack.size() >= EditHistory::kMaxUndo) h.undo_stack.erase(h.undo_stack.begin());
    h.undo_stack.push_back(EditStep{{}, selection, reversed});
  }
  h.redo_stack.clear();
  h.last_edit_time = now;
  h.last_edit_kind = kind;
}

void apply_edit(TextFieldState& s, size_t start, size_t end, std::string_view text) {
  end = std::min(end, s.text.size());
  start = std::min(start, end);
  const std::string_view removed = std::string_view(s.text).substr(start, end - start);
  if (!s.history.undo_stack.empty()) {
    std::vector<TextEdit>& edits = s.history.undo_stack.back().edits;
    if (edits.empty() || !extend(edits.back(), start, removed, text))
      edits.push_back({start, std::string(removed), std::string(text)});
  }
  s.text.replace(start, end - start, text);
}

// Undo and redo: the newest step of `from` is undone, and the step that undoes that goes on `to`
// with the selection of now.
static EditResult step_history(TextFieldState& s, std::vector<EditStep>& from,
                               std::vector<EditStep>& to) {
  if (from.empty()) return EditResult::Nothing;
  EditStep step = std::move(from.back());
  from.pop_back();
  EditStep inverse{{}, s.selected_range, s.selection_reversed};
  inverse.edits.reserve(step.edits.size());
  for (auto e = step.edits.rbegin(); e != step.edits.rend(); ++e) {
    s.text.replace(e->start, e->inserted.size(), e->removed);
    inverse.edits.push_back({e->start, std::move(e->inserted), std::move(e->removed)});
  }
  to.push_back(std::move(inverse));
  s.history.last_edit_time.reset();  // the next edit starts a new step
  s.selected_range = step.selected_range;
  s.selection_reversed = step.selection_reversed;
  s.marked_range.reset();
  s.preferred_x.reset();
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

EditResult paste(TextFieldState&, const FieldEnv&) { return EditResult::ReadClipboard; }

EditResult paste_clipboard_item(TextFieldState& s, const FieldEnv& env,
                                const std::optional<ui::ClipboardItem>& item) {
  if (item && item->error) {
    s.paste_error = *item->error;
    return EditResult::PasteFailed;
  }
  if (!item || !item->text) return EditResult::Nothing;
  return insert_field_text(s, normalize_line_breaks(*item->text, s.multiline), env);
}

EditResult submit(TextFieldState&, const FieldEnv&) { return EditResult::Submitted; }

EditResult cancel(TextFieldState& s, const FieldEnv&) {
  return s.multiline ? EditResult::Propagate : EditResult::Cancelled;
}

}  // namespace app
