#include "app/src/model/permission_mode_label.h"

#include <array>
#include <cstddef>

namespace app {

namespace {

// In the order of the modes themselves, which is also the menu's order.
constexpr std::array<std::string_view, 6> kLabels{"Manual", "Accept edits",       "Plan",
                                                  "Auto",   "Bypass permissions", "Don't ask"};
static_assert(kLabels.size() == std::size(quelvarine::blocking::kPermissionModeNames));

}  // namespace

std::string_view permission_mode_label(quelvarine::blocking::PermissionMode mode) {
  const auto index = static_cast<std::size_t>(mode);
  return index < kLabels.size() ? kLabels[index] : kLabels.front();
}

}  // namespace app
