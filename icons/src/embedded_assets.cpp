/*
 * Serves the compiled-in icons by path, joining two tables, paths and bytes, that share the icon
 * number as their index.
 */
#include "icons/src/embedded_assets.h"

#include <array>

#include "ui/src/icons.h"

namespace app {

namespace icon_data {
// A const array at namespace scope has internal linkage unless declared extern; this lets the
// definition live in another source file.
extern const std::span<const std::uint8_t> kBytes[kIconCount];
}

namespace {

// Expanded from the same rows as the Icon enum, so an enumerator's value is the index of its path.
constexpr std::array<std::string_view, kIconCount> kPaths = {
#define QV_ICON_PATH(constant, name) "icons/" name ".svg",
    QV_ICON_ROWS(QV_ICON_PATH)
#undef QV_ICON_PATH
};

}  // namespace

std::string_view icon_path(Icon icon) { return kPaths[static_cast<std::size_t>(icon)]; }

std::optional<std::span<const std::uint8_t>> EmbeddedAssets::load_asset(std::string_view path) {
  for (std::size_t i = 0; i < kIconCount; ++i)
    if (kPaths[i] == path) return icon_data::kBytes[i];
  return std::nullopt;
}

std::vector<std::string> EmbeddedAssets::list_assets(std::string_view prefix) {
  std::vector<std::string> paths;
  for (std::string_view path : kPaths)
    if (path.starts_with(prefix)) paths.emplace_back(path);
  return paths;
}

void register_embedded_icons(ui::IconSet& set) {
  for (std::size_t i = 0; i < kIconCount; ++i)
    set.add(std::string(kPaths[i]), icon_data::kBytes[i]);
}

}  // namespace app
