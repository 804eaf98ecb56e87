#pragma once
// Files the application writes are replaced whole: the new text goes to a temporary file of this
// write alone, reaches the disk, and is renamed over the old file, while the folder is locked
// against every other writer of it (another copy of the application included), so a reader finds
// the old text or the new one and never a mix, even after a power loss.
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace app {

// The file's whole content; none when it cannot be opened or read.
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

// The first failing step's error; the temporary file does not stay behind.
std::expected<void, std::error_code> write_file_whole(const std::filesystem::path& path,
                                                      std::string_view text);

}  // namespace app
