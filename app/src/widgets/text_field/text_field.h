#pragma once
// The application's one text editor, as an entity: the composer's multi-line field and every
// single-line field (search, rename, answers, paths). Its owner makes it, shows it as a child,
// reads and sets its text, focuses it and learns of edits through its events:
//
//   field_ = new_text_field(cx, {.id = "session-search", .placeholder = "Search sessions"});
//   field_events_ = cx.subscribe(field_, [](Owner& o, const ui::Entity<TextField>&,
//                                           const TextFieldEvent& e, ui::Context<Owner>& cx) {
//     if (e.kind == TextFieldEvent::Submitted) o.run_search(e.text, cx);
//   });
//   focus_text_field(field_, window);              // keys and typing now go to it
//   div().child(field_);                            // shown where the owner puts it
//   text_field_text(field_, cx);                    // read; set_text_field_text to replace
//
// Key bindings of the key context "TextField" are installed once at start-up with
// install_text_field_key_bindings (text_field_actions.h).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/src/widgets/text_field/field_shapes.h"
#include "app/src/widgets/text_field/field_state.h"
#include "ui/src/element.h"
#include "ui/src/entity.h"
#include "ui/src/focus.h"
#include "ui/src/input_handler.h"

namespace ui {
class App;
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct TextFieldEvent {
  enum Kind : uint8_t { Changed, Submitted, Cancelled, PasteFailed } kind = Changed;
  // The whole text (empty for Cancelled); for PasteFailed why the clipboard could not be read.
  std::string text;
};

struct TextFieldOptions {
  std::string id;  // the element id of the field's box, unique in the frame (see element_id)
  bool multiline = false;
  std::string placeholder;
  std::string text;     // a single-line field starts with it wholly selected
  bool masked = false;  // single-line: bullets shown, copy and cut refused
  bool plain = false;   // single-line: no frame of its own; the owner frames it
};

struct TextField : TextFieldState {
  using Event = TextFieldEvent;

  std::string element_id;
  ui::FocusHandle focus_handle = ui::FocusHandle::create();
  // The shaped lines its element keeps from one frame to the next (multi-line).
  std::shared_ptr<FieldShapeCache> kept_shapes = std::make_shared<FieldShapeCache>();

  ui::AnyElement render(ui::Window& window, ui::Context<TextField>& cx);

  // Platform text input (the window's input handler calls, in UTF-16 units).
  std::optional<std::string> text_for_range(ui::Utf16Range range, ui::Window&,
                                            ui::Context<TextField>&);
  std::optional<ui::Utf16Selection> selected_text_range(ui::Window&, ui::Context<TextField>&);
  std::optional<ui::Utf16Range> marked_text_range(ui::Window&, ui::Context<TextField>&);
  void unmark_text(ui::Window&, ui::Context<TextField>&);
  void replace_text_in_range(std::optional<ui::Utf16Range> range, std::string_view text,
                             ui::Window&, ui::Context<TextField>& cx);
  void replace_and_mark_text_in_range(std::optional<ui::Utf16Range> range, std::string_view text,
                                      std::optional<ui::Utf16Range> selected, ui::Window&,
                                      ui::Context<TextField>& cx);
  std::optional<ui::Bounds> bounds_for_range(ui::Utf16Range range, const ui::Bounds& element,
                                             ui::Window&, ui::Context<TextField>&);
  std::optional<size_t> character_index_for_point(ui::Point point, ui::Window&,
                                                  ui::Context<TextField>&);
};

// Makes a field entity.
ui::Entity<TextField> new_text_field(ui::App& app, TextFieldOptions options);

// The owner's operations; none of them emits an event but insert_text_field_text (Changed).
const std::string& text_field_text(const ui::Entity<TextField>& field, const ui::App& app);
void set_text_field_text(const ui::Entity<TextField>& field, ui::App& app, std::string text);
// Sets a text the owner follows (an address) unless the field holds it already; a field whose
// whole text is selected, to be typed over, has the new text selected whole.
void follow_text_field_text(const ui::Entity<TextField>& field, ui::App& app, std::string text);
void clear_text_field(const ui::Entity<TextField>& field, ui::App& app);
// Dictated words: the text replaced (history emptied) and the caret put at `caret` when that is a
// character boundary of it, else at its end. Emits no event.
void put_dictation_text(const ui::Entity<TextField>& field, ui::App& app, std::string text,
                        std::size_t caret);
// Set while the field's owner renders, before the field is drawn in the same frame.
void set_text_field_placeholder(const ui::Entity<TextField>& field, ui::App& app,
                                std::string placeholder);
// Replaces the composition, or else the selection, with `text` (line endings kept).
void insert_text_field_text(const ui::Entity<TextField>& field, ui::App& app,
                            std::string_view text);
// Pastes what was read from the clipboard as Ctrl+V in the field does once it is read: its text
// (PasteFailed when it could not be read; nothing for a clipboard without text).
void paste_into_text_field(const ui::Entity<TextField>& field, ui::App& app,
                           const std::optional<ui::ClipboardItem>& item);
void focus_text_field(const ui::Entity<TextField>& field, ui::Window& window);
bool text_field_focused(const ui::Entity<TextField>& field, ui::Window& window);

}  // namespace app
