#pragma once
// What the root keeps for the composer's pickers: the agent picker's highlighted row, the mode
// menu's flag, the model picker's query, and where the next frame moves the keyboard focus.
#include "ui/src/focus.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace app {

enum class PickerFocus : std::uint8_t { Composer, AgentPicker, ModelQuery };

struct ModelPickerState {
  std::string query;
};

struct PickersState {
  std::optional<std::size_t> agent_picker;  // the highlighted row while open
  ui::FocusHandle agent_picker_focus = ui::FocusHandle::create();
  bool mode_menu_open = false;
  std::optional<ModelPickerState> model_picker;
  ui::FocusHandle model_query_focus = ui::FocusHandle::create();
  std::optional<PickerFocus> focus_request;
};

}  // namespace app
