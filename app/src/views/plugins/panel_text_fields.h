#pragma once
// The text fields of the providers overlay and the plugins panel as their commands make and drop
// them: each hands the keyboard back to its overlay and drops itself only once the event that
// closed it is delivered.
#include "app/src/core/overlays_state.h"
#include "app/src/core/panel_fields.h"
#include "app/src/core/root.h"
#include "app/src/views/plugins/panel_common.h"
#include "app/src/widgets/text_field/text_field.h"
#include "ui/src/ui.h"

#include <memory>
#include <optional>
#include <utility>

namespace app {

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
  take_overlay_focus(root.view.overlays.slot(o));
}

}  // namespace app
