#pragma once
// The question a permission request asks the person, as the card and the notification show it.
#include "quelvarine/src/blocking/records/permission_request.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace app {

struct PermissionPrompt {
  std::string title;
  std::string detail;
  friend bool operator==(const PermissionPrompt&, const PermissionPrompt&) = default;
};

PermissionPrompt permission_prompt(const quelvarine::blocking::PermissionRequest& request,
                                   std::string_view base);

// The first of `keys` whose metadata member is a string; else the first pattern; else the
// permission itself.
std::string permission_subject(const quelvarine::blocking::PermissionRequest& request,
                               std::initializer_list<std::string_view> keys);

// The browser's reason, target and why lines, each only when it has more than white space.
std::string browser_permission_details(const quelvarine::blocking::PermissionRequest& request);

// The host of a URL or origin ("this site" when there is none). A user-info part before "@" is
// left out so that "https://trusted@evil/" cannot pass itself off as "trusted".
std::string site_of(std::string_view url);

}  // namespace app
