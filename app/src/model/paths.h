#pragma once
// Folder names and paths relative to a folder, with either separator, as rows and titles show them.
#include <string>
#include <string_view>

namespace app {

// The folder's last path component as the window shows it (written out as a file's name is, see
// `shown_file_name`); "No folder" for none.
std::string folder_name(std::string_view path);
std::string relative_path(std::string_view path, std::string_view base);
bool path_within(std::string_view path, std::string_view folder);

}  // namespace app
