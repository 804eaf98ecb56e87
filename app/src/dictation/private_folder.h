#pragma once
// A folder of this run's own under the system's temporary folder (mode 0700, made once with a
// name nobody can guess in advance), for files other users must not read or replace: the
// dictation's recordings.
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace app {

// The folder, made on first use; the system's error text when it cannot be made.
std::expected<std::filesystem::path, std::string> run_private_folder();
// Writes `bytes` whole into a new file `name` there (never through an existing name or a
// symbolic link); its path, or the system's error text.
std::expected<std::filesystem::path, std::string> write_private_file(std::string_view name,
                                                                     std::string_view bytes);

}  // namespace app
