#pragma once
// What the root keeps for the composer and the live turn row between frames: the composer's
// field, a focus asked for by a command, and the ticker that repaints while a turn runs.
#include "app/src/widgets/text_field/text_field.h"
#include "ui/src/entity.h"
#include "ui/src/executor.h"
#include "ui/src/focus.h"
#include "ui/src/scroll.h"
#include "ui/src/subscription.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace app {

struct ComposerView {
  // The composer's multi-line field, made at the first render, and the subscription to its edits.
  std::optional<ui::Entity<TextField>> field;
  std::optional<ui::Subscription> field_events;
  // The next render gives the composer's field the window focus.
  bool focus_requested = false;
  // Files from another program are held over the composer's card.
  bool files_over = false;
  // Repaints ten times a second while the active session's turn runs; empty otherwise.
  std::optional<ui::Task> live_row_ticker;
  // What the root element tracks: the focus falls back to it, and typing there composes.
  ui::FocusHandle root_focus = ui::FocusHandle::create();
  // The next render gives the window focus back to the root (an overlay closed).
  bool root_focus_requested = false;

  // The newest file search for an "@" mention, shared with the search workers: an older one
  // gives up before asking the engine, or drops its answer.
  std::shared_ptr<std::atomic<std::uint64_t>> file_search_generation =
      std::make_shared<std::atomic<std::uint64_t>>(0);
  // The suggestion list's scroll, and the (selected row, row count) it was last scrolled for.
  ui::ScrollHandle suggestion_scroll;
  std::optional<std::pair<std::size_t, std::size_t>> suggestion_scrolled;
};

}  // namespace app
