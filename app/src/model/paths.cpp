/*
 * Compares and cuts paths as plain text, without asking the file system, and ignores separators at
 * the end of a folder, so "/a/b/" and "/a/b" act alike.
 */
#include "app/src/model/paths.h"

#include "app/src/model/output_text.h"

namespace app {

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

std::string_view without_trailing_separators(std::string_view s) {
  while (!s.empty() && is_separator(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string folder_name(std::string_view path) {
  const std::string_view rest = without_trailing_separators(path);
  const auto cut = rest.find_last_of("/\\");
  const std::string_view piece = cut == std::string_view::npos ? rest : rest.substr(cut + 1);
  // Empty for an empty path and for one made only of separators, such as "/".
  if (piece.empty()) return "No folder";
  return shown_file_name(piece);
}

std::string relative_path(std::string_view path, std::string_view base) {
  base = without_trailing_separators(base);
  if (base.empty()) return std::string(path);
  // Something must follow the base and its separator; this also keeps the indexing below in range.
  if (path.size() <= base.size() + 1) return std::string(path);
  for (std::size_t i = 0; i < base.size(); ++i) {
    const bool same = path[i] == base[i] || (is_separator(path[i]) && is_separator(base[i]));
    if (!same) return std::string(path);
  }
  // Without this check "/a/bc" would count as lying in "/a/b".
  if (!is_separator(path[base.size()])) return std::string(path);
  return std::string(path.substr(base.size() + 1));
}

bool path_within(std::string_view path, std::string_view folder) {
  folder = without_trailing_separators(folder);
  // An empty folder, or "/" once stripped, holds every path.
  if (folder.empty()) return true;
  if (!path.starts_with(folder)) return false;
  return path.size() == folder.size() || is_separator(path[folder.size()]);
}

}  // namespace app
