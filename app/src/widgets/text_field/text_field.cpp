/*
 * Joins the windowless editing model to the entity that owns it. Key actions, mouse presses and
 * moves, and edits from the platform's text input run an operation on the field's state, and the
 * EditResult it returns goes to finish, which turns it into events, repaints or propagation. A
 * paste takes two turns: the action only asks for the clipboard, and the text goes in from a later
 * callback. The owner's setters mostly bypass finish, so they emit nothing. What the field shows
 * is left to the TextFieldElement that render puts inside the box.
 */
#include "app/src/widgets/text_field/text_field.h"

#include "app/src/widgets/text_field/field_ops.h"
#include "app/src/widgets/text_field/text_field_actions.h"
#include "app/src/widgets/text_field/text_field_element.h"
#include "ui/src/ui.h"

#include <algorithm>
#include <utility>

namespace app {

namespace {

// Made anew for each operation, so `now` is the time of that operation. The writer holds `app` by
// reference, so the value must not outlive the app or be stored in the field.
FieldEnv env_of(ui::App& app) {
  return {app.now(), [&app](ui::ClipboardItem item) { app.write_clipboard(std::move(item)); }};
}

// Declared ahead because the two functions call each other: finish starts the read, and the read's
// answer ends in finish.
void read_clipboard_for_paste(ui::Context<TextField>& cx);

// Does what an operation's result asks of the entity.
void finish(TextField& f, EditResult result, ui::Context<TextField>& cx) {
  switch (result) {
    case EditResult::ReadClipboard: read_clipboard_for_paste(cx); break;
    case EditResult::Nothing: break;
    case EditResult::Repaint: cx.notify(); break;
    case EditResult::Changed:
      cx.emit(TextFieldEvent{TextFieldEvent::Changed, f.text});
      cx.notify();
      break;
    case EditResult::Propagate: cx.propagate(); break;
    case EditResult::Submitted: cx.emit(TextFieldEvent{TextFieldEvent::Submitted, f.text}); break;
    case EditResult::Cancelled: cx.emit(TextFieldEvent{TextFieldEvent::Cancelled, {}}); break;
    case EditResult::PasteFailed:
      // The exchange takes the reason out and leaves paste_error empty, so a later failure cannot
      // carry an old reason.
      cx.emit(TextFieldEvent{TextFieldEvent::PasteFailed, std::exchange(f.paste_error, {})});
      break;
  }
}

// The paste is made where the caret is when the clipboard's owner answers: keys typed while it
// waits have been taken, and the window has gone on drawing.
void read_clipboard_for_paste(ui::Context<TextField>& cx) {
  // Only a weak handle goes into the callback, so a slow clipboard owner does not keep a closed
  // field alive.
  cx.app()
      .receive(cx.app().read_clipboard(),
               [field = cx.weak_entity()](std::optional<ui::ClipboardItem> item, ui::App& app) {
                 (void)field.update(app, [&](TextField& f, ui::Context<TextField>& c) {
                   // The environment is built here, from the context of the answer, so the paste
                   // is stamped with the time it is made and not the time the key was pressed.
                   finish(f, paste_clipboard_item(f, env_of(c.app()), item), c);
                 });
                 return false;
               })
      .detach();
}

// Adds the handler of action A, which runs Op on the field (the builder edits `box` in place).
template <class A, EditResult (*Op)(TextFieldState&, const FieldEnv&)>
void add_action(ui::Div& box, ui::Context<TextField>& cx) {
  (void)std::move(box).on_action<A>(
      cx.listener([](TextField& f, const A&, ui::Window&, ui::Context<TextField>& cx) {
        // Op is a template argument, not a captured value, so the listener holds no state and each
        // pair of action and operation gets a handler of its own.
        finish(f, Op(f, env_of(cx.app())), cx);
      }));
}

ui::Utf16Range to_ui(Utf16Span r) { return {r.start, r.end}; }
Utf16Span from_ui(ui::Utf16Range r) { return {r.start, r.end}; }
// No range stays no range, which leaves the operation to choose the place; it must not turn into
// {0, 0}, which would name the start of the text.
std::optional<Utf16Span> from_ui(std::optional<ui::Utf16Range> r) {
  if (!r) return std::nullopt;
  return from_ui(*r);
}

}  // namespace

// The builder calls edit `box` itself, so their results are dropped until the last one is
// returned. The release of the button is listened for both inside and outside the box, as a drag
// may end anywhere.
ui::AnyElement TextField::render(ui::Window& window, ui::Context<TextField>& cx) {
  ui::Div box = ui::div()
                    .id(element_id)
                    .key_context(kTextFieldContext)
                    .track_focus(focus_handle)
                    .w_full()
                    .cursor_text();
// Expands once for each row of the action table, so a new row is wired here without further code;
// its operation needs the signature add_action expects.
#define QV_TEXT_FIELD_WIRE_ACTION(Name, op) add_action<text_field::Name, &op>(box, cx);
  QV_TEXT_FIELD_ACTION_ROWS(QV_TEXT_FIELD_WIRE_ACTION)
#undef QV_TEXT_FIELD_WIRE_ACTION
  (void)std::move(box)
      .on_mouse_down(ui::MouseButton::Left,
                     cx.listener([](TextField& f, const ui::MouseDownEvent& e, ui::Window&,
                                    ui::Context<TextField>& cx) {
                       finish(f, mouse_down(f, e.position, e.click_count, e.modifiers.shift), cx);
                     }))
      .on_mouse_move(cx.listener(
          [](TextField& f, const ui::MouseMoveEvent& e, ui::Window&, ui::Context<TextField>& cx) {
            finish(f, mouse_move(f, e.position, e.dragging()), cx);
          }))
      .on_mouse_up(ui::MouseButton::Left,
                   cx.listener([](TextField& f, const ui::MouseUpEvent&, ui::Window&,
                                  ui::Context<TextField>&) { mouse_up(f); }))
      .on_mouse_up_out(ui::MouseButton::Left,
                       cx.listener([](TextField& f, const ui::MouseUpEvent&, ui::Window&,
                                      ui::Context<TextField>&) { mouse_up(f); }));
  // A multi-line field gets no frame here, whatever `plain` says. The padding and corners follow
  // the rem size: 0.25 rem is 4 pixels when a rem is 16.
  if (!multiline && !plain) {
    const TextFieldColors colors = text_field_colors(cx.app());
    const ui::Length quarter_rem = ui::Length(ui::rems(0.25f));
    (void)std::move(box)
        .border_1()
        .border_color(colors.border)
        .rounded(quarter_rem)
        .pl(quarter_rem)
        .pr(quarter_rem)
        .bg(colors.background);
  }
  (void)window;
  return std::move(box).child(TextFieldElement(cx.entity()));
}

// ---- platform text input ----

std::optional<std::string> TextField::text_for_range(ui::Utf16Range range, ui::Window&,
                                                     ui::Context<TextField>&) {
  // The `app::` is needed here and in the methods below: without it the name would find the member
  // itself, which hides the free function.
  return app::text_for_range(*this, from_ui(range)).text;
}

std::optional<ui::Utf16Selection> TextField::selected_text_range(ui::Window&,
                                                                 ui::Context<TextField>&) {
  // The range is in order even for a backward selection; the flag tells which end moves. With 2..5
  // selected and reversed, the caret is at 2.
  return ui::Utf16Selection{to_ui(selected_utf16_range(*this)), selection_reversed};
}

std::optional<ui::Utf16Range> TextField::marked_text_range(ui::Window&, ui::Context<TextField>&) {
  auto r = marked_utf16_range(*this);
  if (!r) return std::nullopt;
  return to_ui(*r);
}

void TextField::unmark_text(ui::Window&, ui::Context<TextField>&) { app::unmark_text(*this); }

void TextField::replace_text_in_range(std::optional<ui::Utf16Range> range, std::string_view text,
                                      ui::Window&, ui::Context<TextField>& cx) {
  finish(*this, app::replace_text_in_range(*this, from_ui(range), text, cx.app().now()), cx);
}

void TextField::replace_and_mark_text_in_range(std::optional<ui::Utf16Range> range,
                                               std::string_view text,
                                               std::optional<ui::Utf16Range> selected, ui::Window&,
                                               ui::Context<TextField>& cx) {
  // The composition repaints the field itself: the window does not draw again on its own.
  finish(*this,
         app::replace_and_mark_text(*this, from_ui(range), text, from_ui(selected), cx.app().now()),
         cx);
}

std::optional<ui::Bounds> TextField::bounds_for_range(ui::Utf16Range range,
                                                      const ui::Bounds& element, ui::Window&,
                                                      ui::Context<TextField>&) {
  return app::bounds_for_range(*this, from_ui(range), element);
}

std::optional<size_t> TextField::character_index_for_point(ui::Point point, ui::Window&,
                                                           ui::Context<TextField>&) {
  return app::index_for_point(*this, point);
}

// ---- the owner's operations ----

ui::Entity<TextField> new_text_field(ui::App& app, TextFieldOptions options) {
  return app.new_entity<TextField>([&](ui::Context<TextField>& cx) {
    TextField f;
    // Assigns the state part alone, so the focus handle and kept shapes made with `f` stay. It
    // overwrites every field of that state, so the flags and the placeholder below must be set
    // after it.
    static_cast<TextFieldState&>(f) = options.multiline
                                          ? multiline_field_state(std::move(options.placeholder))
                                          : single_line_field_state(std::move(options.text));
    if (options.multiline && !options.text.empty()) set_field_text(f, std::move(options.text));
    if (!options.multiline) f.placeholder = std::move(options.placeholder);
    f.masked = options.masked;
    f.plain = options.plain;
    f.element_id = std::move(options.id);
    // A field needs an id for its listeners; one its owner did not name gets one of its own,
    // unique in every frame.
    if (f.element_id.empty()) f.element_id = "text-field-" + std::to_string(cx.entity_id());
    return f;
  });
}

// Refers to the field's own text, not a copy: copy it before any call that edits the field.
const std::string& text_field_text(const ui::Entity<TextField>& field, const ui::App& app) {
  return field.read(app).text;
}

// No Changed goes out, so an owner that sets the text in answer to Changed starts no loop.
void set_text_field_text(const ui::Entity<TextField>& field, ui::App& app, std::string text) {
  field.update(app, [&](TextField& f, ui::Context<TextField>& cx) {
    set_field_text(f, std::move(text));
    cx.notify();
  });
}

void follow_text_field_text(const ui::Entity<TextField>& field, ui::App& app, std::string text) {
  field.update(app, [&](TextField& f, ui::Context<TextField>& cx) {
    // Leaving early keeps the selection, composition and undo history when the owner repeats the
    // same text.
    if (f.text == text) return;
    // Must be read before the text is replaced. With "abc" and 0..3 selected, following "abcde"
    // selects 0..5; with 1..3 selected, the selection stays as set_field_text leaves it. An empty
    // field does not count as wholly selected, nor does one with a composition.
    const bool whole = !f.text.empty() && f.selected_range.start == 0 &&
                       f.selected_range.end == f.text.size() && !f.marked_range;
    set_field_text(f, std::move(text));
    if (whole) f.selected_range = {0, f.text.size()};
    cx.notify();
  });
}

void put_dictation_text(const ui::Entity<TextField>& field, ui::App& app, std::string text,
                        std::size_t caret) {
  field.update(app, [&](TextField& f, ui::Context<TextField>& cx) {
    set_field_text(f, std::move(text));
    const std::size_t c = std::min(caret, f.text.size());
    // Both ends are tested first, so the index stays inside the text. UTF-8 continuation bytes
    // have the form 10xxxxxx: in "aéb" (61 C3 A9 62) offset 1 is a boundary, while offset 2 falls
    // on A9 and is refused.
    const bool boundary =
        c == 0 || c == f.text.size() || (static_cast<unsigned char>(f.text[c]) & 0xC0) != 0x80;
    if (caret < f.text.size() && boundary) f.selected_range = {c, c};
    cx.notify();
  });
}

void clear_text_field(const ui::Entity<TextField>& field, ui::App& app) {
  set_text_field_text(field, app, {});
}

// A placeholder set outside the owner's render shows only when something else causes a draw.
void set_text_field_placeholder(const ui::Entity<TextField>& field, ui::App& app,
                                std::string placeholder) {
  // Owners set it as they render, and the field is drawn after them in the same frame: a notify
  // would draw the whole window once more.
  field.update(app, [&](TextField& f, ui::Context<TextField>&) {
    if (f.placeholder != placeholder) f.placeholder = std::move(placeholder);
  });
}

void insert_text_field_text(const ui::Entity<TextField>& field, ui::App& app,
                            std::string_view text) {
  field.update(app, [&](TextField& f, ui::Context<TextField>& cx) {
    // Unlike the setters above, this passes through finish, so subscribers hear of the change as
    // they do of typing.
    finish(f, insert_field_text(f, text, env_of(cx.app())), cx);
  });
}

void paste_into_text_field(const ui::Entity<TextField>& field, ui::App& app,
                           const std::optional<ui::ClipboardItem>& item) {
  field.update(app, [&](TextField& f, ui::Context<TextField>& cx) {
    // Joins the paste at its second half, with the item already read, so the outcome is reported
    // just as for the field's own paste.
    finish(f, paste_clipboard_item(f, env_of(cx.app()), item), cx);
  });
}

// This is the handle render gives to track_focus, so focusing it directs keys to the box and its
// actions.
void focus_text_field(const ui::Entity<TextField>& field, ui::Window& window) {
  field.read(window.app()).focus_handle.focus(window);
}

bool text_field_focused(const ui::Entity<TextField>& field, ui::Window& window) {
  return field.read(window.app()).focus_handle.is_focused(window);
}

}  // namespace app
