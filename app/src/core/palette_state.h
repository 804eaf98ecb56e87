#pragma once
// What the root keeps for the command palette beside the model and the palette's own view: the
// focus each hands over on the next frame and the action the next frame carries out.
#include "app/src/model/root_command.h"
#include "ui/src/focus.h"

#include <cstdint>
#include <optional>

namespace app {

// A one-shot request to the next frame: move the focus into an overlay, remembering what had it,
// or give the focus back to that (else to the root).
struct FocusTransition {
  enum Step : std::uint8_t { None, Take, GiveBack } step = None;
  std::optional<ui::FocusHandle> previous;
};

struct PaletteView {
  FocusTransition focus;
  // An entry's command that moves the keyboard into a field of its own (renaming, searching
  // sessions, opening a folder), run by the next frame, once the palette has given the focus back.
  std::optional<RootCommand> pending;
  // Asks the next frame to focus the changes pane's commit message field.
  bool focus_commit_field = false;
};

}  // namespace app
