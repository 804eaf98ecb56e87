#pragma once
// Every operation of the text field on its state. Each says, by its result, what the entity must
// do after it (repaint, emit an event, let the action propagate).
#include <optional>
#include <string>
#include <string_view>

#include "app/src/widgets/text_field/field_state.h"
#include "app/src/widgets/text_field/field_text.h"

namespace app {

// ---- building and owner operations ----
// A multi-line field, empty, caret at 0.
TextFieldState multiline_field_state(std::string placeholder);
// A single-line field holding `text`, wholly selected.
TextFieldState single_line_field_state(std::string text);
// The text exactly as given, caret at its end, history emptied.
void set_field_text(TextFieldState& s, std::string text);
// Replaces the marked range, or else the selection, with `text`.
EditResult insert_field_text(TextFieldState& s, std::string_view text, const FieldEnv& env);

// ---- editing (field_editing.cpp) ----
// The path of every typed, pasted, inserted and deleted text; records the undo step.
void replace_range(TextFieldState& s, size_t start, size_t end, std::string_view text,
                   ui::Instant now);
// Starts an undo step that restores `selection` (or goes on with the last one, for a run of typing
// or single deletions within a second); the text's changes then join it through apply_edit.
void record_edit(EditHistory& h, ui::Instant now, EditKind kind, ByteRange selection,
                 bool reversed);
// Replaces text[start, end) with `text`, noting the change in the newest undo step.
void apply_edit(TextFieldState& s, size_t start, size_t end, std::string_view text);
EditResult undo(TextFieldState& s, const FieldEnv& env);
EditResult redo(TextFieldState& s, const FieldEnv& env);
EditResult backspace(TextFieldState& s, const FieldEnv& env);
EditResult delete_forward(TextFieldState& s, const FieldEnv& env);
EditResult delete_word_left(TextFieldState& s, const FieldEnv& env);
EditResult delete_word_right(TextFieldState& s, const FieldEnv& env);
EditResult delete_to_line_start(TextFieldState& s, const FieldEnv& env);
EditResult newline(TextFieldState& s, const FieldEnv& env);
EditResult copy(TextFieldState& s, const FieldEnv& env);
EditResult cut(TextFieldState& s, const FieldEnv& env);
// Asks for the clipboard (ReadClipboard); paste_clipboard_item makes the paste once it is read:
// its text inserted, or why it could not be read (PasteFailed); nothing for a clipboard without
// text.
EditResult paste(TextFieldState& s, const FieldEnv& env);
EditResult paste_clipboard_item(TextFieldState& s, const FieldEnv& env,
                                const std::optional<ui::ClipboardItem>& item);
EditResult submit(TextFieldState& s, const FieldEnv& env);
EditResult cancel(TextFieldState& s, const FieldEnv& env);

// ---- caret and selection (field_moves.cpp) ----
void collapse_at(TextFieldState& s, size_t p);
void select_to(TextFieldState& s, size_t p);
EditResult move_left(TextFieldState& s, const FieldEnv& env);
EditResult move_right(TextFieldState& s, const FieldEnv& env);
EditResult select_left(TextFieldState& s, const FieldEnv& env);
EditResult select_right(TextFieldState& s, const FieldEnv& env);
EditResult move_home(TextFieldState& s, const FieldEnv& env);
EditResult move_end(TextFieldState& s, const FieldEnv& env);
EditResult select_home(TextFieldState& s, const FieldEnv& env);
EditResult select_end(TextFieldState& s, const FieldEnv& env);
EditResult move_doc_start(TextFieldState& s, const FieldEnv& env);
EditResult move_doc_end(TextFieldState& s, const FieldEnv& env);
EditResult select_doc_start(TextFieldState& s, const FieldEnv& env);
EditResult select_doc_end(TextFieldState& s, const FieldEnv& env);
EditResult move_word_left(TextFieldState& s, const FieldEnv& env);
EditResult move_word_right(TextFieldState& s, const FieldEnv& env);
EditResult select_word_left(TextFieldState& s, const FieldEnv& env);
EditResult select_word_right(TextFieldState& s, const FieldEnv& env);
EditResult select_all(TextFieldState& s, const FieldEnv& env);
EditResult move_up(TextFieldState& s, const FieldEnv& env);
EditResult move_down(TextFieldState& s, const FieldEnv& env);
EditResult select_up(TextFieldState& s, const FieldEnv& env);
EditResult select_down(TextFieldState& s, const FieldEnv& env);

// ---- geometry, reading the layout of the last paint (field_geometry.cpp) ----
size_t visual_row_start(const TextFieldState& s, size_t p);
size_t visual_row_end(const TextFieldState& s, size_t p);
EditResult move_vertically(TextFieldState& s, bool down, bool extend);
// The byte offset under a window point; none before the first paint.
std::optional<size_t> offset_at_position(const TextFieldState& s, ui::Point point);
// The position of byte `p` from the top left of the text; none when no line holds it.
std::optional<ui::Point> position_of_offset(const TextFieldState& s, size_t p);
std::optional<ui::Point> position_in_lines(const std::vector<FieldLine>& lines, float line_height,
                                           size_t p);
// The visual rows of a painted line (at least one).
float line_rows(const FieldLine& line);

// ---- mouse (field_mouse.cpp) ----
EditResult mouse_down(TextFieldState& s, ui::Point position, int click_count, bool shift);
EditResult mouse_move(TextFieldState& s, ui::Point position, bool left_held);
void mouse_up(TextFieldState& s);

// ---- platform text input, in UTF-16 units (field_input.cpp) ----
struct TextForRange {
  std::string text;
  Utf16Span used;
};
TextForRange text_for_range(const TextFieldState& s, Utf16Span range);
Utf16Span selected_utf16_range(const TextFieldState& s);
std::optional<Utf16Span> marked_utf16_range(const TextFieldState& s);
void unmark_text(TextFieldState& s);
EditResult replace_text_in_range(TextFieldState& s, std::optional<Utf16Span> range,
                                 std::string_view text, ui::Instant now);
EditResult replace_and_mark_text(TextFieldState& s, std::optional<Utf16Span> range,
                                 std::string_view text, std::optional<Utf16Span> selected,
                                 ui::Instant now);
std::optional<ui::Bounds> bounds_for_range(const TextFieldState& s, Utf16Span range,
                                           const ui::Bounds& element);
std::optional<size_t> index_for_point(const TextFieldState& s, ui::Point point);

// ---- display ----
// What the element shows: the placeholder for an empty text, bullets for a masked single-line
// field, else the text.
std::string display_text(const TextFieldState& s);
// The display offset that stands for byte `o` of the text.
size_t display_offset(const TextFieldState& s, size_t o);
// Whether the field shows bullets in place of its characters.
inline bool shows_bullets(const TextFieldState& s) { return s.masked && !s.multiline; }

}  // namespace app
