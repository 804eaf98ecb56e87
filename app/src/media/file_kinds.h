#pragma once
// Telling files apart: picture and PDF kinds by extension, a picture's pixel size from its
// header, and the path the person gave resolved against a folder.
#include "app/src/model/media_records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// The picture format codes, then PDF, then none.
enum class FileKind : std::uint8_t { Png, Jpeg, Webp, Gif, Svg, Bmp, Tiff, Pdf, None };

FileKind image_kind_from_extension(std::string_view name);
// The picture format the bytes' signature names (an SVG by its "<svg" in the first kilobyte when
// `svg_too`); none for bytes of any other kind.
FileKind picture_kind_from_signature(std::string_view bytes, bool svg_too = true);
// The MIME type of a picture kind ("image/png" …); empty for PDF and none.
std::string_view mime_for_kind(FileKind kind);

// PNG, GIF, WebP (VP8 and VP8X) and JPEG sizes read from the header alone.
std::optional<PixelSize> picture_size_from_header(std::string_view bytes);

// "~/x" under HOME (unchanged without HOME), a relative path under `base`, an absolute path as
// it is.
std::string expand_tilde(std::string_view base, std::string_view path);

}  // namespace app
