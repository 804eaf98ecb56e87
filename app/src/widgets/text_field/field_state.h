#pragma once
// The state of a text field without its entity: text, selection, composition, undo history and
// the layout the last paint left. Every editing operation works on this value alone, so the
// editing model is exercised without a window; the entity (text_field.h) wraps it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/src/executor.h"
#include "ui/src/geometry.h"
#include "ui/src/platform.h"

namespace ui {
class TextLayout;
}

namespace app {

// Byte offsets into the text, start <= end, both on character boundaries.
struct ByteRange {
  size_t start = 0, end = 0;
  bool empty() const { return start == end; }
  bool operator==(const ByteRange&) const = default;
};

enum class EditKind : uint8_t { Typing, DeleteOne, Other };

// One change of the text: at `start`, `removed` gave way to `inserted`. The history keeps these
// rather than copies of the text, so that its cost follows the edits and not the text's length.
struct TextEdit {
  size_t start = 0;
  std::string removed;
  std::string inserted;
};

// One undo step: its changes in the order they were made, and the selection to restore with it.
struct EditStep {
  std::vector<TextEdit> edits;
  ByteRange selected_range;
  bool selection_reversed = false;
};

struct EditHistory {
  static constexpr size_t kMaxUndo = 200;
  std::vector<EditStep> undo_stack;  // oldest first
  std::vector<EditStep> redo_stack;  // newest last
  std::optional<ui::Instant> last_edit_time;
  EditKind last_edit_kind = EditKind::Other;
};

// One logical line of a multi-line field as painted, or a piece of a long one: its layout
// (wrapped into rows; none while it waits to be shaped, counted one row), its length, and whether
// the next piece goes on with the same line (no "\n" between them).
struct FieldLine {
  std::shared_ptr<const ui::TextLayout> layout;
  size_t len = 0;
  bool continues = false;
};

// What the last paint laid out; the geometric operations read it and never shape text.
struct FieldLayout {
  // Multi-line: one layout per logical line of the text, each wrapped at the field's width.
  std::vector<FieldLine> line_layouts;
  // Single-line: the display text shaped as one line.
  std::shared_ptr<const ui::TextLayout> single_line_layout;
  std::optional<ui::Bounds> last_bounds;
  float line_height = 0;
  float scroll_x = 0;
  // Multi-line: the caret and the text's length when the caret was last brought into the view
  // of the box that scrolls the field; a wheel moves that box freely until either changes.
  std::optional<std::pair<size_t, size_t>> revealed;
};

struct TextFieldState {
  std::string text;
  std::string placeholder;
  ByteRange selected_range;
  bool selection_reversed = false;
  std::optional<ByteRange> marked_range;
  std::optional<float> preferred_x;
  bool is_selecting = false;
  bool multiline = false;
  bool masked = false;
  bool plain = false;
  EditHistory history;
  FieldLayout layout;
  // Why the last paste could not read the clipboard, for the PasteFailed event.
  std::string paste_error;

  size_t head() const { return selection_reversed ? selected_range.start : selected_range.end; }
  size_t anchor() const { return selection_reversed ? selected_range.end : selected_range.start; }
};

// What an operation asks of the entity around the state once it has run.
enum class EditResult : uint8_t {
  Nothing,      // no repaint, the action ends here
  Repaint,      // the selection or the layout moved
  Changed,      // the text changed (or was edited in place): emit Changed, repaint
  Propagate,    // nothing to do here: the enclosing views get the action
  Submitted,    // emit Submitted with the text
  Cancelled,    // emit Cancelled
  PasteFailed,  // the clipboard's text could not be read: emit PasteFailed with paste_error
  // The clipboard is read, its owner being another program that may be slow to answer; the
  // paste is made when it answers (paste_clipboard_item).
  ReadClipboard,
};

// The world an operation may touch: the clock and the clipboard it writes.
struct FieldEnv {
  ui::Instant now{};
  std::function<void(ui::ClipboardItem)> write_clipboard;
};

}  // namespace app
