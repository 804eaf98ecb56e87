#pragma once
// The command palette drawn over the whole window: a dimmed backdrop, the card with the search
// field and the close button, the rows grouped as actions and sessions, and the key hints. It is
// a view of its own: it holds its search field (present exactly while the palette is open) and
// the list's scroll memory in the key context "Palette", draws what the window hands it of the
// model's palette record, and tells the window what the person did (a query typed, the selection
// moved or confirmed, a row entered or clicked, the palette dismissed) through its events; the
// window runs the palette's commands for them.
#include "app/src/model/palette_records.h"
#include "app/src/views/view_colors.h"
#include "app/src/widgets/text_field/text_field.h"
#include "ui/src/div.h"
#include "ui/src/entity.h"
#include "ui/src/focus.h"
#include "ui/src/scroll.h"
#include "ui/src/subscription.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct A11yRegistry;
struct KeyCapLook;

// What the person did in the palette.
struct PaletteQueryTyped {
  std::string query;
};
struct PaletteStepped {
  int step = 0;  // -1 up, 1 down
};
// Enter, in the field or on the card.
struct PaletteConfirmed {};
// Escape, in the field or on the card, the close button or a press on the backdrop.
struct PaletteDismissed {};
struct PaletteRowClicked {
  std::string id;
};
struct PaletteRowEntered {
  std::size_t n = 0;
};
// A paste into the field the clipboard refused, and why.
struct PalettePasteFailed {
  std::string why;
};
// The keys went from the open palette to an element outside it (a key of the window focused
// another field or a pane).
struct PaletteLeft {};
using PaletteEvent =
    std::variant<PaletteQueryTyped, PaletteStepped, PaletteConfirmed, PaletteDismissed,
                 PaletteRowClicked, PaletteRowEntered, PalettePasteFailed, PaletteLeft>;

// The search field while the palette is open; dropping it ends its subscription.
struct PaletteField {
  ui::Entity<TextField> field;
  ui::Subscription events;
};

struct PaletteOverlay {
  using Event = PaletteEvent;

  // The window's registry, where the close button is reached by the keyboard.
  std::shared_ptr<A11yRegistry> controls;
  // The card's own: it holds the keyboard on the palette's layer, over any overlay beneath.
  ui::FocusHandle focus = ui::FocusHandle::create();
  std::optional<ui::Subscription> left;  // told when the keys leave the card
  std::optional<PaletteField> field;
  ui::ScrollHandle scroll;
  // The (child index, child count) the list last scrolled to.
  std::optional<std::pair<std::size_t, std::size_t>> scroll_target;
  // The model's palette record as the window handed it over.
  PaletteState shown;

  // Makes the search field when there is none; the one there keeps its text.
  void show_field(ui::Context<PaletteOverlay>& cx);
  // Lets the field go once the event being delivered (its own Enter or Escape) is through, and
  // the list's scroll with it.
  void hide_field(ui::Context<PaletteOverlay>& cx);

  ui::AnyElement render(ui::Window& window, ui::Context<PaletteOverlay>& cx);
};

// A footer hint: the label, then the key cap of the glyph.
ui::AnyElement footer_hint(std::string label, std::string glyph, const KeyCapLook& cap);
// Group headers are drawn only when sessions and actions form at most two runs.
bool palette_headers_shown(const std::vector<PaletteItem>& items);

}  // namespace app
