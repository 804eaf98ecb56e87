#pragma once
// The question a permission request asks the person, as the card and the notification show it.
#include "quelvarine/src/blocking/records/permission_request.h"

#include <string>
#include <string_view>

namespace app {

struct PermissionPrompt {
  std::string title;
  std::string detail;
};

PermissionPrompt permission_prompt(const quelvarine::blocking::PermissionRequest& request,
                                   std::string_view base);

}  // namespace app
