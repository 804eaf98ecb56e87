#pragma once
// What the providers, plugins and MCP overlays' commands share: their text fields, which hand the
// keyboard back to the overlay and drop themselves only once the event that closed them is
// delivered, and the engine client of the active project.
#include "app/src/core/overlays_state.h"
#include "app/src/core/panel_fields.h"
#include "app/src/core/root.h"
#include "app/src/widgets/text_field/text_field.h"
#include "ui/src/ui.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace app {

inline constexpr const char* kPanelNotReady = "The server is not ready yet.";

// A field may close its own overlay from one of its events: it is dropped once that event has
// been delivered, not while it is being delivered.
template <class T>
void drop_field_after_event(std::optional<T>& slot, ui::Context<Root>& cx) {
  if (!slot) return;
  auto held = std::make_shared<std::optional<T>>(std::exchange(slot, std::nullopt));
  cx.defer([held](Root&, ui::Context<Root>&) {});
}

template <class OnEvent>
HeldField make_panel_field(ui::Window& window, ui::Context<Root>& cx, TextFieldOptions options,
                           OnEvent on_event) {
  auto field = new_text_field(cx.app(), std::move(options));
  auto events =
      cx.subscribe_in(field, window,
                      [on_event](Root& r, const ui::Entity<TextField>&, const TextFieldEvent& e,
                                 ui::Window& w, ui::Context<Root>& cx) {
                        on_event(r, e, w, cx);
                        refresh_state(r);
                        cx.notify();
                      });
  return HeldField{field, std::move(events)};
}

inline void take_overlay_focus(Root& root, Overlay o) {
  root.view.overlays.slot(o).request = OverlayFocusMove::Take;
}

inline quelvarine::BlockingClient project_client(const Root& root) {
  return root.blocking->with_directory(root.model.active_project);
}

inline void say_panel_not_ready(std::optional<std::string>& notice) { notice = kPanelNotReady; }

}  // namespace app
