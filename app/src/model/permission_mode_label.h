#pragma once
// The name the pills, the mode menu and the notices give a permission mode.
#include "quelvarine/src/blocking/records/session.h"

#include <string_view>

namespace app {

std::string_view permission_mode_label(quelvarine::blocking::PermissionMode mode);

}  // namespace app
