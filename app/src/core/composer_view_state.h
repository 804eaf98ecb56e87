#pragma once
// What the root keeps for the composer and the live turn row between frames: the composer's
// field, a focus asked for by a command, and the ticker that repaints while a turn runs.
#include "ui/src/executor.h"
#include "ui/src/focus.h"

#include <optional>

namespace app {

struct ComposerView {
  // The next render gives the composer's field the window focus.
  bool focus_requested = false;
  // Repaints ten times a second while the active session's turn runs; empty otherwise.
  std::optional<ui::Task> live_row_ticker;
  // What the root element tracks: the focus falls back to it, and typing there composes.
  ui::FocusHandle root_focus = ui::FocusHandle::create();
};

}  // namespace app
