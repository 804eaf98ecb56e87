/*
 * Finds the application's own folder by walking up from its executable, and picks the folder to
 * start in by comparing paths part by part, without touching the disk.
 */
#include "app/src/model/working_folder.h"

#include <string>

namespace app {

namespace {

bool has_app_extension(const std::filesystem::path& p) {
  const std::string name = p.filename().string();
  // A name that is nothing but ".app" does not count.
  return name.size() > 4 && name.ends_with(".app");
}

bool is_inside(const std::filesystem::path& path,
               const std::optional<std::filesystem::path>& folder) {
  if (!folder) return false;
  auto p = path.begin();
  for (auto f = folder->begin(); f != folder->end(); ++f, ++p) {
    if (f->empty()) continue;  // a trailing separator
    // Comparing whole parts keeps "/a/bc" out of "/a/b", while a folder counts as inside itself.
    if (p == path.end() || *p != *f) return false;
  }
  return true;
}

}  // namespace

std::optional<std::filesystem::path> app_folder(
    const std::optional<std::filesystem::path>& executable) {
  if (!executable) return std::nullopt;
  for (std::filesystem::path p = *executable; !p.empty(); p = p.parent_path()) {
    if (has_app_extension(p)) return p;
    // A root is its own parent, so without this stop the walk would never end.
    if (p == p.parent_path()) break;
  }
  if (!executable->has_parent_path() || executable->parent_path() == *executable)
    return std::nullopt;
  return executable->parent_path();
}

std::optional<std::filesystem::path> choose_working_folder(
    const std::optional<std::filesystem::path>& current,
    const std::optional<std::filesystem::path>& profile,
    const std::optional<std::filesystem::path>& application,
    const std::optional<std::filesystem::path>& system) {
  // A bare root such as "/" has no relative path and is turned down, as is a missing folder.
  if (current && current->has_relative_path() && !is_inside(*current, application) &&
      !is_inside(*current, system))
    return current;
  return profile;
}

}  // namespace app
