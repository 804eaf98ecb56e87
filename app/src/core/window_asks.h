#pragma once
// What a feature's handler asks of the rest of the window. The handler only leaves it here, in
// its frame, since it never sees the root; the root's side carries it out once the handler is
// done (`carry_out`, core/feature_frame.h). What only one feature asks for stays in that
// feature's own frame.
#include <optional>
#include <string>

namespace app {

struct WindowAsks {
  // A notice for the window to show, drawn as a failure when `notice_is_error`.
  std::optional<std::string> notice;
  bool notice_is_error = false;
  // What the window shows changed: the root is marked dirty, so that the state snapshot is
  // published again with it.
  bool redraw = false;
  // The element (by its accessible id) that is to take the keyboard.
  std::optional<std::string> focus;
};

}  // namespace app
