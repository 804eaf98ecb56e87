#pragma once
// A pane, row or overlay that is a view of its own: the root holds its entity, made on its first
// frame, and the subscription through which what the person does there reaches the root.
#include "ui/src/entity.h"
#include "ui/src/subscription.h"

#include <optional>
#include <utility>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

template <class View>
struct ViewSlot {
  std::optional<ui::Entity<View>> entity;
  std::optional<ui::Subscription> events;
};

// The slot's view, made by `make()` on first use, when the owner also subscribes to it:
// on_event(owner, event, window, cx) runs for each event the view emits. The caller includes the
// framework's context, which this only names.
template <class View, class Owner, class Make, class OnEvent>
const ui::Entity<View>& own_view(ViewSlot<View>& slot, Make&& make, OnEvent on_event,
                                 ui::Window& window, ui::Context<Owner>& cx) {
  if (slot.entity) return *slot.entity;
  slot.entity = cx.template new_entity<View>([&](ui::Context<View>&) { return make(); });
  slot.events =
      cx.subscribe_in(*slot.entity, window,
                      [on_event = std::move(on_event)](
                          Owner& owner, const ui::Entity<View>&, const typename View::Event& e,
                          ui::Window& w, ui::Context<Owner>& c) { on_event(owner, e, w, c); });
  return *slot.entity;
}

}  // namespace app
