#pragma once
// The browser step's body lists its actions as numbered rows: the number right-aligned in a
// column as wide as the largest number needs, the action's sentence beside it.
#include "app/src/views/conversation/steps/browser_steps.h"
#include "app/src/views/conversation/steps/step_frame.h"
#include "ui/src/ui.h"

#include <string>
#include <vector>

namespace app {

ui::AnyElement browser_action_row(std::size_t number, const std::string& text, float number_width,
                                  ui::Rgba text_color, ui::Rgba number_color);
// 10 px for each digit of the larger of n and 1, and 6 px more.
float action_number_width(std::size_t n);
// None when the call made no actions.
std::optional<ui::AnyElement> browser_action_rows(const StepFrame& f, const std::string& key,
                                                  const std::vector<BrowserStep>& steps);

}  // namespace app
