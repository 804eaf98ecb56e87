#pragma once
// What the root keeps for the composer and the live turn row between frames: the composer's
// field, a focus asked for by a command, and the ticker that repaints while a turn runs.
#include "app/src/widgets/text_field/text_field.h"
#include "ui/src/entity.h"
#include "ui/src/executor.h"
#include "ui/src/focus.h"
#include "ui/src/subscription.h"

#include <map>
#include <optional>
#include <string>

namespace app {

struct ComposerView {
  // The composer's multi-line field, made at the first render, and the subscription to its edits.
  std::optional<ui::Entity<TextField>> field;
  std::optional<ui::Subscription> field_events;
  // The next render gives the composer's field the window focus.
  bool focus_requested = false;
  // Repaints ten times a second while the active session's turn runs; empty otherwise.
  std::optional<ui::Task> live_row_ticker;
  // What the root element tracks: the focus falls back to it, and typing there composes.
  ui::FocusHandle root_focus = ui::FocusHandle::create();
  // The next render gives the window focus back to the root (an overlay closed).
  bool root_focus_requested = false;
};

}  // namespace app
