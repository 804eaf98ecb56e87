#pragma once
// The program search path and the files that count as programs on this system.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Separates the folders of PATH.
inline constexpr char kSearchPathSeparator = ':';

// The folders of a search path in order; empty entries are dropped, so the current folder is
// never searched by accident.
std::vector<std::filesystem::path> split_search_path(std::string_view value);
// The folders joined into one search path value; none when a folder cannot be written in one
// (it holds the separator).
std::optional<std::string> join_search_path(const std::vector<std::filesystem::path>& folders);

// The files tried for a program `name` at `base` (a folder of the search path joined with the
// name), in order.
std::vector<std::filesystem::path> program_candidates(const std::filesystem::path& base);
// A regular file (after links) that someone may execute.
bool is_program_file(const std::filesystem::path& path);
// A regular file after links; a folder or an entry that cannot be read is not.
bool is_regular_file(const std::filesystem::path& path);

}  // namespace platform
