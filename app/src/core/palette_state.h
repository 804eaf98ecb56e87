#pragma once
// What the root keeps for the command palette beside the model: the palette's search field, the
// focus each hands over on the next frame, the action the next frame carries out, and the list's
// scroll memory.
#include "app/src/model/root_command.h"
#include "app/src/widgets/text_field/text_field.h"
#include "ui/src/entity.h"
#include "ui/src/focus.h"
#include "ui/src/scroll.h"
#include "ui/src/subscription.h"

#include <cstddef>
#include <optional>
#include <utility>

namespace app {

// A one-shot request to the next frame: move the focus into an overlay, remembering what had it,
// or give the focus back to that (else to the root).
struct FocusTransition {
  enum Step : std::uint8_t { None, Take, GiveBack } step = None;
  std::optional<ui::FocusHandle> previous;
};

struct PaletteField {
  ui::Entity<TextField> field;
  ui::Subscription events;
};

struct PaletteView {
  std::optional<PaletteField> field;  // present exactly while the palette is open
  FocusTransition focus;
  // An entry's command that moves the keyboard into a field of its own (renaming, searching
  // sessions, opening a folder), run by the next frame, once the palette has given the focus back.
  std::optional<RootCommand> pending;
  ui::ScrollHandle scroll;
  // The (child index, child count) the list last scrolled to.
  std::optional<std::pair<std::size_t, std::size_t>> scroll_target;
  // Asks the next frame to focus the changes pane's commit message field.
  bool focus_commit_field = false;
};

}  // namespace app
