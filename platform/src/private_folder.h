#pragma once
// The one folder of this run that nobody else can read or plant links in: made with mkdtemp
// (mode 0700, under a name nobody can guess) in XDG_RUNTIME_DIR, else TMPDIR, else /tmp. Pasted
// pictures, PDF page renders and dictation's recordings are written there, never under names
// another user could guess in a shared folder.
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The folder, made on first use and made afresh when something removed it. Refused when what
// stands at its name is a link, not a folder, someone else's, or open to others: another user
// could have put it there after a cleaner of temporary folders took ours. The error is the
// system's reason, or the refusal.
std::expected<std::filesystem::path, std::string> private_run_folder();

// Writes `bytes` whole as a new file at `path` (an old file of that name is replaced): created
// with O_EXCL and O_NOFOLLOW and mode 0600, so no link is written through; a file left half
// written is removed. The error is the system's text.
std::expected<void, std::string> write_new_file(const std::filesystem::path& path,
                                                std::string_view bytes);

}  // namespace platform
