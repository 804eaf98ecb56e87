#pragma once
// Files the application reads and writes whole. A damaged one is kept aside before the next save
// replaces it. A write goes to a temporary file of its own, reaches the disk, and is renamed over
// the old file, while the folder is locked against every other writer of it (another copy of the
// application included), so a reader finds the old text or the new one and never a mix, even
// after a power loss.
#include "platform/src/regular_file.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace app {

// The application's own files are read with `platform::read_regular_file`: a regular file only,
// up to a limit, opened without waiting. Whether such a read found no file at all, which is no
// damage to keep aside.
bool no_such_file(const platform::FileReadError& error);

// Where a damaged file of the application's is kept: the path with ".bad" added.
std::filesystem::path kept_aside_path(const std::filesystem::path& path);

// Keeps one of the application's own files that did not read in full beside it, before the next
// save replaces it: a file that could not be read at all (`text_read` none) is moved aside whole,
// which needs no right to read it; one that read but made no sense is copied from the bytes
// read, written whole. An older copy in the way is replaced. The error when nothing could be kept.
std::error_code keep_aside(const std::filesystem::path& path,
                           const std::optional<std::string>& text_read);

// `keep_aside`, said in one line on standard error led by `owner` ("settings: …"): why the file
// did not read, and where it was kept or why it could not be kept, in which case nothing may be
// saved over it. False when nothing was kept.
bool keep_aside_and_say(std::string_view owner, const std::filesystem::path& path,
                        const std::optional<std::string>& text_read, std::string_view why);

// The first failing step's error; the temporary file does not stay behind.
std::expected<void, std::error_code> write_file_whole(const std::filesystem::path& path,
                                                      std::string_view text);
// The temporary files that writes of `path` left beside it in processes that are gone (ended
// between the write and the rename), removed; those of a process that runs, another copy of the
// application among them, stay for it to rename. A pid taken again by a later process keeps its
// files until that one is gone too.
void remove_left_temporaries(const std::filesystem::path& path);
// `write_file_whole`, once the file's folder and every missing one above it are made.
std::expected<void, std::error_code> save_file_whole(const std::filesystem::path& path,
                                                     std::string_view text);

}  // namespace app
