#pragma once
// What the root keeps for the memory panel beside the model: its search field, made while the
// panel is open and dropped when it closes, and the field's subscription.
#include "app/src/widgets/text_field/text_field.h"
#include "ui/src/entity.h"
#include "ui/src/scroll.h"
#include "ui/src/subscription.h"

#include <optional>

namespace app {

struct MemoryPanelView {
  std::optional<ui::Entity<TextField>> search_field;
  std::optional<ui::Subscription> search_events;
  ui::ScrollHandle list_scroll;
  ui::ScrollHandle detail_scroll;
};

}  // namespace app
