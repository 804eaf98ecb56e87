#pragma once
// A text field an overlay holds while it is open, with the overlay's own subscription to it:
// dropping it ends the subscription and lets the field, and what was typed in it, go.
#include "app/src/widgets/text_field/text_field.h"
#include "ui/src/context.h"
#include "ui/src/entity.h"
#include "ui/src/subscription.h"

#include <utility>

namespace app {

struct PanelField {
  ui::Entity<TextField> field;
  ui::Subscription events;
};

// The field, as its maker made it, with its events reaching `on_event(view, event, cx)`.
template <class View, class OnEvent>
PanelField make_panel_field(ui::Window& window, ui::Context<View>& cx, ui::Entity<TextField> field,
                            OnEvent on_event) {
  auto events =
      cx.subscribe_in(field, window,
                      [on_event](View& view, const ui::Entity<TextField>&, const TextFieldEvent& e,
                                 ui::Window&, ui::Context<View>& cx) { on_event(view, e, cx); });
  return PanelField{std::move(field), std::move(events)};
}

}  // namespace app
