#pragma once
// What the root keeps for the command palette beside the model, the palette's own view and its
// focus slot among the overlays': the action the next frame carries out.
#include "app/src/model/root_command.h"

#include <optional>

namespace app {

struct PaletteView {
  // An entry's command that moves the keyboard into a field of its own (renaming, searching
  // sessions, opening a folder), run by the next frame, once the palette has given the focus back.
  std::optional<RootCommand> pending;
};

}  // namespace app
