#pragma once
// What the root keeps for the composer's pickers: the agent picker's highlighted row, the mode
// menu's flag, the model picker's query field, and where the next frame moves the keyboard.
#include "app/src/widgets/text_field/text_field.h"
#include "ui/src/entity.h"
#include "ui/src/focus.h"
#include "ui/src/subscription.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace app {

enum class PickerFocus : std::uint8_t { Composer, AgentPicker, ModeMenu, ModelQuery };

struct ModelPickerState {
  ui::Entity<TextField> query;
  ui::Subscription query_events;
  // The model row its arrows marked, among those the query lists; none for the first match.
  std::optional<std::size_t> mark;
};

struct PickersState {
  std::optional<std::size_t> agent_picker;  // the highlighted row while open
  ui::FocusHandle agent_picker_focus = ui::FocusHandle::create();
  bool mode_menu_open = false;
  ui::FocusHandle mode_menu_focus = ui::FocusHandle::create();
  std::optional<ModelPickerState> model_picker;
  ui::FocusHandle model_picker_focus = ui::FocusHandle::create();
  std::optional<PickerFocus> focus_request;
};

}  // namespace app
