/*
 * Declares an action type for each row of the first table and, in the second, ties keystrokes to
 * those types by name. Both tables are macros that take another macro, so each user passes its own
 * X and gets one expansion per row: here the types, elsewhere the bindings, the list of names and
 * the registrations. A key row must name an action of the first table, or the binding built from
 * it does not compile. Several keystrokes may share an action, as ctrl-z and cmd-z both run Undo,
 * but no keystroke string stands in two rows.
 */
#pragma once
// The text field's actions and the key table of the key context "TextField". Each action runs one
// operation of the field (field_ops.h); the element registers a handler for every row.
#include <vector>

#include "app/src/widgets/text_field/field_ops.h"
#include "ui/src/action.h"
#include "ui/src/keymap.h"

// The actions: name, operation.
#define QV_TEXT_FIELD_ACTION_ROWS(X)         \
  X(Up, move_up)                             \
  X(Down, move_down)                         \
  X(Left, move_left)                         \
  X(Right, move_right)                       \
  X(Home, move_home)                         \
  X(End, move_end)                           \
  X(DocStart, move_doc_start)                \
  X(DocEnd, move_doc_end)                    \
  X(WordLeft, move_word_left)                \
  X(WordRight, move_word_right)              \
  X(SelectUp, select_up)                     \
  X(SelectDown, select_down)                 \
  X(SelectLeft, select_left)                 \
  X(SelectRight, select_right)               \
  X(SelectHome, select_home)                 \
  X(SelectEnd, select_end)                   \
  X(SelectDocStart, select_doc_start)        \
  X(SelectDocEnd, select_doc_end)            \
  X(SelectWordLeft, select_word_left)        \
  X(SelectWordRight, select_word_right)      \
  X(SelectAll, select_all)                   \
  X(Backspace, backspace)                    \
  X(Delete, delete_forward)                  \
  X(DeleteWordLeft, delete_word_left)        \
  X(DeleteWordRight, delete_word_right)      \
  X(DeleteToLineStart, delete_to_line_start) \
  X(Cut, cut)                                \
  X(Copy, copy)                              \
  X(Paste, paste)                            \
  X(Undo, undo)                              \
  X(Redo, redo)                              \
  X(Cancel, cancel)                          \
  X(Submit, submit)                          \
  X(Newline, newline)

// The key table, in the order it is installed: keystroke, action.
#define QV_TEXT_FIELD_KEY_ROWS(X)        \
  X("backspace", Backspace)              \
  X("ctrl-backspace", DeleteWordLeft)    \
  X("alt-backspace", DeleteWordLeft)     \
  X("delete", Delete)                    \
  X("left", Left)                        \
  X("right", Right)                      \
  X("up", Up)                            \
  X("down", Down)                        \
  X("shift-left", SelectLeft)            \
  X("shift-right", SelectRight)          \
  X("shift-up", SelectUp)                \
  X("shift-down", SelectDown)            \
  X("alt-left", WordLeft)                \
  X("alt-right", WordRight)              \
  X("ctrl-left", WordLeft)               \
  X("ctrl-right", WordRight)             \
  X("alt-shift-left", SelectWordLeft)    \
  X("alt-shift-right", SelectWordRight)  \
  X("ctrl-shift-left", SelectWordLeft)   \
  X("ctrl-shift-right", SelectWordRight) \
  X("home", Home)                        \
  X("end", End)                          \
  X("cmd-left", Home)                    \
  X("cmd-right", End)                    \
  X("shift-home", SelectHome)            \
  X("shift-end", SelectEnd)              \
  X("cmd-shift-left", SelectHome)        \
  X("cmd-shift-right", SelectEnd)        \
  X("cmd-up", DocStart)                  \
  X("cmd-down", DocEnd)                  \
  X("ctrl-home", DocStart)               \
  X("ctrl-end", DocEnd)                  \
  X("cmd-shift-up", SelectDocStart)      \
  X("cmd-shift-down", SelectDocEnd)      \
  X("ctrl-shift-home", SelectDocStart)   \
  X("ctrl-shift-end", SelectDocEnd)      \
  X("cmd-backspace", DeleteToLineStart)  \
  X("alt-delete", DeleteWordRight)       \
  X("ctrl-delete", DeleteWordRight)      \
  X("cmd-z", Undo)                       \
  X("ctrl-z", Undo)                      \
  X("cmd-shift-z", Redo)                 \
  X("ctrl-shift-z", Redo)                \
  X("ctrl-y", Redo)                      \
  X("cmd-a", SelectAll)                  \
  X("ctrl-a", SelectAll)                 \
  X("enter", Submit)                     \
  X("shift-enter", Newline)              \
  X("escape", Cancel)                    \
  X("cmd-v", Paste)                      \
  X("ctrl-v", Paste)                     \
  X("cmd-c", Copy)                       \
  X("ctrl-c", Copy)                      \
  X("cmd-x", Cut)                        \
  X("ctrl-x", Cut)

namespace ui {
// A forward declaration is enough because App is only taken by reference below. A source file that
// calls its members, as the one installing the bindings does, has to include ui/src/app.h itself.
class App;
}

namespace app {

// Only the first column matters here: X(Up, move_up) becomes UI_ACTION(text_field, Up), and op is
// dropped. A misspelt operation therefore passes this header unnoticed and can fail only where a
// macro uses that column. The text_field qualifier keeps short names such as Delete, Copy and End
// apart from other actions.
#define QV_TEXT_FIELD_DECLARE_ACTION(Name, op) UI_ACTION(text_field, Name);
// Expanded inside namespace app because the binding and registration code, also in app, spells the
// types text_field::Name. A new row here is declared, named and registered without further edits,
// since those places expand the same table, but it gets no keystroke until the key table has a row
// for it.
QV_TEXT_FIELD_ACTION_ROWS(QV_TEXT_FIELD_DECLARE_ACTION)
#undef QV_TEXT_FIELD_DECLARE_ACTION

// The key context every text field sets.
inline constexpr std::string_view kTextFieldContext = "TextField";

// The bindings of the key table, in its order.
std::vector<ui::KeyBinding> text_field_key_bindings();
// Installs them on the application's key map; called once at start-up.
void install_text_field_key_bindings(ui::App& app);

}  // namespace app
