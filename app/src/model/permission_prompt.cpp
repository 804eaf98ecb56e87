#include "app/src/model/permission_prompt.h"

#include "app/src/model/display.h"

#include <fmt/format.h>

namespace app {

namespace {

std::string permission_subject(const quelvarine::blocking::PermissionRequest& r,
                               std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys)
    if (const json::Value* v = r.metadata.find(key); v && v->is_string()) return v->as_string();
  if (!r.patterns.empty()) return r.patterns.front();
  return r.permission;
}

std::string joined(const std::vector<std::string>& list, std::string_view with) {
  std::string out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i) out += with;
    out += list[i];
  }
  return out;
}

}  // namespace

PermissionPrompt permission_prompt(const quelvarine::blocking::PermissionRequest& r,
                                   std::string_view base) {
  const std::string& kind = r.permission;
  if (kind == "bash")
    return {"Allow Quelvarine to run this command?", permission_subject(r, {"command"})};
  if (kind == "edit" || kind == "write") {
    const std::string path = relative_path(permission_subject(r, {"filepath", "filePath"}), base);
    return {fmt::format("Allow Quelvarine to edit {}?", path), path};
  }
  if (kind == "webfetch") {
    const std::string url = permission_subject(r, {"url"});
    const auto scheme = url.find("://");
    const std::string host = scheme == std::string::npos
                                 ? ""
                                 : url.substr(scheme + 3, url.find('/', scheme + 3) - (scheme + 3));
    return {host.empty() ? "Allow Quelvarine to fetch a URL?"
                         : fmt::format("Allow Quelvarine to fetch {}?", host),
            url};
  }
  return {fmt::format("Allow Quelvarine to use {}?", tool_display_name(kind)),
          r.patterns.empty() ? kind : joined(r.patterns, "\n")};
}

}  // namespace app
