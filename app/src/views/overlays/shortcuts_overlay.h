#pragma once
// The keyboard shortcuts overlay: every command of the key table with its first keystroke as key
// caps, in three sections by where the key works. It is a view of its own: it tracks its own
// focus handle in the key context "Shortcuts", registers its close button in the window's
// registry of reachable controls, and asks to be closed (escape, its close button, a press on its
// backdrop) by emitting `ShortcutsDismissed`; the window, which opened it, closes it.
#include "app/src/model/keymap.h"
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"
#include "ui/src/focus.h"
#include "ui/src/scroll.h"

#include <memory>
#include <string_view>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct A11yRegistry;
struct KeyCapLook;

struct ShortcutsDismissed {};

struct ShortcutsOverlay {
  using Event = ShortcutsDismissed;

  // The window's registry, where the close button is reached by the keyboard.
  std::shared_ptr<A11yRegistry> controls;
  // The panel's own handle: the keyboard moves here when the overlay opens.
  ui::FocusHandle focus = ui::FocusHandle::create();
  // The list's scroll, which the arrow, page, Home and End keys move: nothing in it takes the
  // keyboard, so it is read without the mouse this way.
  ui::ScrollHandle items_scroll;

  ui::AnyElement render(ui::Window& window, ui::Context<ShortcutsOverlay>& cx);
};

// One command's row: its title and one key cap per label of its first keystroke.
ui::AnyElement shortcut_row(const KeyCommand& command, std::size_t n, const ViewColors& colors,
                            const KeyCapLook& cap);
// A section's title over a card of the rows of its group, in table order.
ui::AnyElement shortcuts_section(std::string_view title, KeyCommandGroup group,
                                 const ViewColors& colors, const KeyCapLook& cap);
// The overlay's list "shortcuts-items": the sections "Anywhere", "In the composer" and "On a
// focused control".
ui::AnyElement shortcuts_items(const ViewColors& colors, std::string_view code_font,
                               const ui::ScrollHandle& scroll);

}  // namespace app
