#pragma once
// The icons compiled into the program, found by path as the UI framework's asset source asks for
// them; nothing is read from disk.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "icons/src/icon_list.h"

namespace ui {
class IconSet;
}

namespace app {

enum class Icon : std::uint8_t {
#define QV_ICON_CONSTANT(constant, name) constant,
  QV_ICON_ROWS(QV_ICON_CONSTANT)
#undef QV_ICON_CONSTANT
};

inline constexpr std::size_t kIconCount = 0
#define QV_ICON_COUNT(constant, name) +1
    QV_ICON_ROWS(QV_ICON_COUNT)
#undef QV_ICON_COUNT
    ;

// "icons/<name>.svg" of the icon.
std::string_view icon_path(Icon icon);

// The asset source of the UI application.
struct EmbeddedAssets {
  // The bytes of the icon with exactly this path (letter case included), held by the program;
  // none when no icon has it.
  static std::optional<std::span<const std::uint8_t>> load_asset(std::string_view path);
  // The paths that begin with `prefix`, in icon-number order ("" lists them all).
  static std::vector<std::string> list_assets(std::string_view prefix);
};

// Adds every icon to the framework's icon set under its path, so that svg("icons/x.svg") finds it.
void register_embedded_icons(ui::IconSet& set);

}  // namespace app
