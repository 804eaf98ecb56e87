#pragma once
// The settings panel: a modal overlay with nine sections listed on the left and the chosen one
// on the right. It reads the model only; every change it makes is a root command.
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

#include <cstdint>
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

enum class SettingsSection : std::uint8_t {
  General,
  Account,
  Models,
  Permissions,
  Mcp,
  Plugins,
  Status,
  Shortcuts,
  About
};
inline constexpr std::size_t kSettingsSectionCount = 9;

// Nothing while the panel is closed.
std::optional<ui::AnyElement> render_settings(Root& root, ui::Window& window, ui::Context<Root>& cx,
                                              const ViewColors& c);

// The font size choice shown as selected: 0 "S" below 15, 1 "M" at 15, 2 "L" above.
std::uint8_t font_size_choice(std::uint8_t font_size);

}  // namespace app
