#pragma once
// The one folder of this run that nobody else can read or plant links in (mode 0700, made with
// mkdtemp under XDG_RUNTIME_DIR, else TMPDIR, else /tmp). Pasted pictures and PDF page renders
// are written there, never under names another user could guess in a shared folder.
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace app {

// The folder, made on first use; the error is the system's reason.
std::expected<std::filesystem::path, std::string> private_run_folder();

// Writes `bytes` as a new file at `path` (an old file of that name is replaced): created with
// O_EXCL and O_NOFOLLOW, so no link is written through. The error is the system's text.
std::expected<void, std::string> write_new_file(const std::filesystem::path& path,
                                                std::string_view bytes);

}  // namespace app
