/*
 * Moves keyboard focus to the next or previous stop among those registered for the command's
 * window. Both commands share move_focus, which differs only in direction.
 */
#include "app/src/core/a11y_commands.h"

#include "app/src/core/root.h"
#include "app/src/widgets/a11y/a11y_registry.h"
#include "ui/src/ui.h"

namespace app {

namespace {

json::Value move_focus(CommandFrame& f, bool forward) {
  Root& root = f.root;
  A11yRegistry& registry = *root.view.a11y;
  *registry.focus_ring_visible = true;
  std::optional<std::string> next =
      next_focus_stop(keyboard_focus_stops(registry, f.window), root.model.focus.id, forward);
  if (!next) {
    // The focus ring was already switched on above, so the notification is needed on failure too.
    f.cx.notify();
    return error_result("nothing can take focus");
  }
  // Copied before the next statement moves the string out.
  root.view.pending_focus = *next;
  root.model.focus.id = std::move(next);
  root.dirty = true;
  f.cx.notify();
  return ok_result();
}

}  // namespace

json::Value run_command(CommandFrame& f, command::FocusNext&) { return move_focus(f, true); }

json::Value run_command(CommandFrame& f, command::FocusPrevious&) { return move_focus(f, false); }

}  // namespace app
