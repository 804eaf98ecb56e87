#pragma once
// The permission modes as the pills, the mode menu, its digit keys, the mode cycle and the
// notices name them: one table, in the menu's order, each row with the mode's own number.
#include "quelvarine/src/blocking/records/session.h"

#include <span>
#include <string_view>

namespace app {

struct PermissionModeRow {
  quelvarine::blocking::PermissionMode mode;
  std::string_view label;
  std::string_view description;
};

// Auto, Manual, Accept edits, Plan, Bypass permissions: the menu's rows, numbered 1 to 5 by its
// digit keys and followed in this order by the cycle. "Don't ask" is shown, never offered.
std::span<const PermissionModeRow> menu_permission_modes();

std::string_view permission_mode_label(quelvarine::blocking::PermissionMode mode);
std::string_view permission_mode_description(quelvarine::blocking::PermissionMode mode);
// The mode after `mode` in the cycle; from "Don't ask" the cycle goes to Manual.
quelvarine::blocking::PermissionMode next_permission_mode(
    quelvarine::blocking::PermissionMode mode);

}  // namespace app
