/*
 * Hands out focus ids and leaves the focus state to the window, which each query here asks.
 */
#include "ui/src/focus.h"

#include <atomic>

#include "ui/src/window.h"

namespace ui {

FocusHandle FocusHandle::create() {
  // Counting starts at 1 because id() answers 0 for a handle that has no cell.
  static std::atomic<FocusId> next{1};
  FocusHandle h;
  h.cell_ = std::make_shared<const FocusId>(next++);
  return h;
}

void FocusHandle::focus(Window& window) const { window.focus(*this); }
bool FocusHandle::is_focused(const Window& window) const { return window.is_focused(id()); }
bool FocusHandle::contains_focused(const Window& window) const {
  return window.contains_focused(id());
}
bool FocusHandle::within_focused(const Window& window) const {
  auto f = window.focused();
  return f && window.focus_ancestor_of(f->id(), id());
}

}  // namespace ui
