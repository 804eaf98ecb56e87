#pragma once
// The permission-mode pill and its menu; while the menu is open the digits 1 to 5 choose its
// rows. Also the mode cycle of the keyboard.
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

#include <optional>
#include <string_view>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

ui::AnyElement render_mode_pill(Root& root, ui::Window& window, ui::Context<Root>& cx,
                                const ViewColors& c);

// The menu row a digit key chooses: "1" to "5", a leading "+" allowed; none for anything else.
std::optional<std::size_t> mode_digit_row(std::string_view key);

// Sets the next mode of the cycle and says "Permission mode: {}".
void cycle_permission_mode(Root& root, ui::Window& window, ui::Context<Root>& cx);

}  // namespace app
