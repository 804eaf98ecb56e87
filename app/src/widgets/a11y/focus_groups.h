#pragma once
// Where the regions of the window come in the keyboard order, which follows the window as a
// person reads it: the sidebar (100 to 300), the conversation's header, transcript and cards
// (400 on), the composer and its buttons (500 to 613), then the columns to its right in their
// order on the screen: the split view, the side pane (700 on) and the session rail.
#include <cstdint>

namespace app::focus_group {

inline constexpr std::uint32_t kMainArea = 400;
inline constexpr std::uint32_t kSplitView = 650;
inline constexpr std::uint32_t kSidePane = 700;
inline constexpr std::uint32_t kRail = 800;

}  // namespace app::focus_group
