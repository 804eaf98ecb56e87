#pragma once
// The command palette as the model holds it: its query, its rows and the selected one. Whether it
// is open the model keeps with the other overlays'.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct PaletteItem {
  std::string id;
  std::string title;
  // Not in the snapshot: the keystroke label shown at the row's end, and the row's icon (an
  // index into the icon set).
  std::optional<std::string> keystroke;
  std::uint8_t icon = 0;
};

struct PaletteState {
  std::string query;
  std::vector<PaletteItem> items;
  std::uint64_t selected = 0;
};

}  // namespace app
