#pragma once
// Which of the overlays are open, the command palette among them: the one place every opener,
// closer, view and the snapshot reads.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace app {

// In the order they are stacked, the lowest first. The palette lies over every other: opened from
// one, it is what the person sees and what takes the keys, until it gives them back.
enum class Overlay : std::uint8_t {
  Settings,
  History,
  Shortcuts,
  Plugins,
  Mcp,
  Memory,
  Updates,
  Remote,
  Providers,
  Schedules,
  Palette,
};
inline constexpr std::size_t kOverlayCount = 11;

struct OpenOverlays {
  std::array<bool, kOverlayCount> flags{};

  bool& operator[](Overlay o) { return flags[static_cast<std::size_t>(o)]; }
  bool operator[](Overlay o) const { return flags[static_cast<std::size_t>(o)]; }
  // Any overlay covers the window.
  bool any() const { return std::ranges::find(flags, true) != flags.end(); }
};

}  // namespace app
