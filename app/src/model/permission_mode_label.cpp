/*
 * Looks up labels, descriptions and the next mode of the cycle in one constant table, whose row
 * order is the menu's order.
 */
#include "app/src/model/permission_mode_label.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace app {

namespace {

using quelvarine::blocking::PermissionMode;

// Row 1 has to stay Default, since `row_of` falls back on it, and the row the menu leaves out has
// to stay last, behind the first `kMenuRows`.
constexpr std::array<PermissionModeRow, 6> kModes{{
    {PermissionMode::Auto, "Auto", "Runs what it judges lower-risk, blocks the rest, rarely asks"},
    {PermissionMode::Default, "Manual", "Asks before edits and most commands"},
    {PermissionMode::AcceptEdits, "Accept edits", "Edits and deletes project files without asking"},
    {PermissionMode::Plan, "Plan", "Explores and presents a plan before editing"},
    {PermissionMode::BypassPermissions, "Bypass permissions",
     "Quelvarine can modify or delete files without asking"},
    {PermissionMode::DontAsk, "Don't ask",
     "Never asks: anything the rules don't allow is declined."},
}};
constexpr std::size_t kMenuRows = 5;
// Stops the build when a mode name is added without a row; it compares the counts only, not which
// modes they are.
static_assert(kModes.size() == std::size(quelvarine::blocking::kPermissionModeNames));

// The row of a mode; a number outside the table reads as Manual.
const PermissionModeRow& row_of(PermissionMode mode) {
  const auto it = std::find_if(kModes.begin(), kModes.end(),
                               [&](const PermissionModeRow& r) { return r.mode == mode; });
  return it == kModes.end() ? kModes[1] : *it;
}

}  // namespace

std::span<const PermissionModeRow> menu_permission_modes() { return {kModes.data(), kMenuRows}; }

std::string_view permission_mode_label(PermissionMode mode) { return row_of(mode).label; }

std::string_view permission_mode_description(PermissionMode mode) {
  return row_of(mode).description;
}

PermissionMode next_permission_mode(PermissionMode mode) {
  // `row_of` returns a reference into `kModes`, so the pointer difference is the row's index.
  // Bypass permissions is 4, and (4 + 1) % 5 = 0 leads back to Auto.
  const auto index = static_cast<std::size_t>(&row_of(mode) - kModes.data());
  if (index >= kMenuRows) return PermissionMode::Default;
  return kModes[(index + 1) % kMenuRows].mode;
}

}  // namespace app
