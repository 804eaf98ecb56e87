#pragma once
// Folder names and paths relative to a folder, with either separator, as rows and titles show them.
#include <string>
#include <string_view>

namespace app {

std::string folder_name(std::string_view path);
std::string relative_path(std::string_view path, std::string_view base);
bool path_within(std::string_view path, std::string_view folder);

}  // namespace app
