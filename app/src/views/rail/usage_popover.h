#pragma once
// The usage popover above the composer's context ring: the context window in use and what the
// session has cost so far, in words.
#include "app/src/model/model_records.h"
#include "app/src/settings/theme.h"
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

#include <optional>
#include <string>

namespace ui {
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// "1.2k / 200k  1%"
std::string usage_window_text(const UsageFigures& usage);
// "$0.5000"
std::string usage_cost_text(double cost);

// Nothing while the popover is closed; a press outside it closes it.
std::optional<ui::AnyElement> render_usage_popover(Root& root, ui::Context<Root>& cx,
                                                   const ViewColors& c, const Theme& theme);

}  // namespace app
