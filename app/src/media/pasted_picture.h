#pragma once
// A picture pasted into the composer: written to a file of the run's private folder, which the
// composer then attaches like a chosen file (views/composer/composer_paste.h).
#include "app/src/media/file_kinds.h"

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace app {

// PNG, JPEG, WebP and GIF bytes are written as they are; BMP and TIFF are re-encoded as PNG; the
// file is "Pasted image {number}.{extension}" in `folder`, made with its parents.
std::expected<std::filesystem::path, std::string> save_pasted_picture(
    FileKind format, std::string_view bytes, const std::filesystem::path& folder,
    std::uint64_t number);

// The picture format a clipboard entry names ("png", "image/png", "jpeg" …); none for others.
std::optional<FileKind> clipboard_picture_format(std::string_view format);

}  // namespace app
