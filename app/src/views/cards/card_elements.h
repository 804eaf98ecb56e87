#pragma once
// What the permission, question and plan cards share: sizes that follow
// the base text size, the card button, the "Needs your input" banner and the "Needs you" badge.
#include "app/src/model/root_command.h"
#include "app/src/settings/theme.h"
#include "app/src/views/controls.h"
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

#include <string>

namespace app {

// The installed theme, or the default one for the window's appearance.
Theme view_theme(ui::Window& window, ui::Context<Root>& cx);

// n/15 of the base text size.
inline ui::Pixels em15(const Theme& theme, float n) { return ui::px(n * theme.font_size / 15); }

ui::Div card_button(std::string id, std::string label, const Theme& theme);
ui::Div needs_input_banner(const Theme& theme);
ui::Div needs_you_badge(const Theme& theme);
// The banner above a full-width card.
ui::AnyElement under_input_banner(ui::AnyElement card, const Theme& theme);

}  // namespace app
