#include "platform/src/search_path.h"

#include <sys/stat.h>

namespace platform {

std::vector<std::filesystem::path> split_search_path(std::string_view value) {
  std::vector<std::filesystem::path> out;
  while (true) {
    const auto sep = value.find(kSearchPathSeparator);
    const auto piece = value.substr(0, sep);
    if (!piece.empty()) out.emplace_back(std::string(piece));
    if (sep == std::string_view::npos) break;
    value.remove_prefix(sep + 1);
  }
  return out;
}

std::optional<std::string> join_search_path(const std::vector<std::filesystem::path>& folders) {
  std::string out;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    const std::string& text = folders[i].native();
    if (text.find(kSearchPathSeparator) != std::string::npos) return std::nullopt;
    if (i > 0) out += kSearchPathSeparator;
    out += text;
  }
  return out;
}

std::vector<std::filesystem::path> program_candidates(const std::filesystem::path& base) {
  return {base};
}

bool is_regular_file(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_program_file(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
}

}  // namespace platform
