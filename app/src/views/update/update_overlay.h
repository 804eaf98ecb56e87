#pragma once
// The updates overlay: the running version with the status line, the main button and "Check for
// updates", and the release notes. It is a view of its own: it tracks its own focus handle in the
// key context "Updates" and registers its buttons in the window's registry of reachable controls.
// The status it shows lives in the model, so the window hands it over before each frame; what the
// person does there (a press of a button, asking to be closed) it tells the window as an event.
#include "app/src/model/update_records.h"
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"
#include "ui/src/focus.h"

#include <memory>
#include <variant>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct A11yRegistry;

// What the overlay shows: the model's status, and whether the last check's release is kept.
struct UpdatesShown {
  UpdateStatus status;
  bool has_release = false;
};

// Escape, the close button or a press on the backdrop.
struct UpdatesDismissed {};
// The main button: install, or open the release page.
struct UpdateActionPressed {};
// "Check for updates", while a check may start.
struct UpdateCheckPressed {};
using UpdatesEvent = std::variant<UpdatesDismissed, UpdateActionPressed, UpdateCheckPressed>;

struct UpdatesOverlay {
  using Event = UpdatesEvent;

  // The window's registry, where the buttons are reached by the keyboard.
  std::shared_ptr<A11yRegistry> controls;
  // The panel's own handle: the keyboard moves here when the overlay opens.
  ui::FocusHandle focus = ui::FocusHandle::create();
  UpdatesShown shown;

  ui::AnyElement render(ui::Window& window, ui::Context<UpdatesOverlay>& cx);
};

// The status line's colour for the status.
ui::Rgba update_status_colour(UpdateState state, const ViewColors& c);

}  // namespace app
