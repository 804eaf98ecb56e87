#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

// Writes the whole text to "<path>.tmp" and renames it over `path`, so a reader never sees a
// half-written file. Missing parent folders are made. The error is a lower-case sentence.
std::optional<std::string> write_file_atomic(const std::filesystem::path& path,
                                             const std::string& text);

std::optional<std::string> read_file(const std::filesystem::path& path);

// Writes all of `text` to the descriptor; false (with errno set) when it could not.
bool write_all(int fd, std::string_view text);

// The regular files named "*.json" in a folder, sorted by name; empty when the folder is missing.
std::vector<std::filesystem::path> list_json_files(const std::filesystem::path& folder);

}  // namespace standin
