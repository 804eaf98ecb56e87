#pragma once
// What the file pane shows of a file: pictures as one page, PDF documents as their first 60
// pages drawn by pdftoppm at 110 dpi, and any other file as highlighted text. Both loaders block
// and run on worker threads; every failure is one sentence naming the file as shown.
#include "app/src/media/file_kinds.h"
#include "app/src/model/media_records.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

using FileMediaResult = std::expected<std::vector<MediaPage>, std::string>;
using FilePreviewResult = std::expected<FilePreview, std::string>;

inline constexpr std::uint64_t kPreviewPictureLimit = 41'943'040;
inline constexpr std::uint64_t kPreviewTextLimit = 1'048'576;

FileMediaResult load_file_media(const std::string& path, FileKind kind, std::string_view shown);
FilePreviewResult load_file_preview(const std::string& path, std::string_view shown);

// The pipelines of the PDF renderer.
// Each absolute folder of PATH joined with "pdftoppm"; a relative folder would make the program
// be looked for under the current folder, so it is skipped, as an empty one is.
std::vector<std::filesystem::path> pdftoppm_candidates(std::string_view path_value);
// The first that exists and is a regular file (no folder, no symbolic link).
std::optional<std::filesystem::path> first_existing_file(std::vector<std::filesystem::path> paths);
// The full paths of a folder's entries, unreadable ones skipped; empty when it cannot be listed.
std::vector<std::filesystem::path> folder_entry_paths(const std::filesystem::path& folder);
// Each readable file as a PNG page with its header's size; unreadable ones skipped.
std::vector<MediaPage> pictures_from_files(const std::vector<std::filesystem::path>& paths);

// pdftoppm as this system finds it: PATH, then /usr/local/bin and /usr/bin.
std::optional<std::filesystem::path> find_pdftoppm();

}  // namespace app
