#pragma once
// The left column of the window: the header, the navigation rows with the More menu, the
// project's sessions in sections, the user row with its menu, and the handle that changes the
// column's width.
#include "app/src/settings/saved_records.h"
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

#include <optional>
#include <string>
#include <string_view>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

inline constexpr float kSidebarWidth = 284;
inline constexpr float kSidebarMinWidth = kSidebarWidthLimits.min;
inline constexpr float kSidebarMaxWidth = kSidebarWidthLimits.max;

ui::AnyElement render_sidebar(Root& root, ui::Window& window, ui::Context<Root>& cx,
                              const ViewColors& colors);

// One navigation row: 32 high, the icon then the label; the caller adds the click and the fill
// of an active row.
ui::Div sidebar_nav_row(std::string id, std::string_view label, ui::AnyElement icon,
                        const ViewColors& colors);

// The avatar's letters: the first character of each of the first two words, raised; else "U".
std::string user_initials(std::string_view name);

}  // namespace app
