#pragma once
// Turning a picture's bytes into BGRA pixels at the size they are shown: the format is read from
// the bytes, the memory a decode may take is bounded before any pixel is allocated, and a picture
// larger than its size class's box is scaled down into it.
#include "ui/src/img.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The four sizes pictures are shown at; all but Full have a box the picture is shrunk to fit.
enum class PictureSizeClass : std::uint8_t { Thumbnail = 0, Large = 1, Medium = 2, Full = 3 };

struct PictureBox {
  std::uint32_t width = 0, height = 0;
};
// The class's box; none for Full.
std::optional<PictureBox> picture_box_of(PictureSizeClass size);

// The most memory one decode may take: a picture whose pixels would need more is refused.
inline constexpr std::uint64_t kDecodeLimitBytes = 512ull << 20;

// The pixel size a scaled picture gets in `box`: never enlarged, aspect kept, each side rounded
// and at least 1.
PictureBox fit_in_box(PictureBox picture, std::optional<PictureBox> box);

// PNG, JPEG, GIF, BMP, TGA (stb_image), WebP (libwebp), TIFF (libtiff) or SVG (librsvg), told
// from the bytes' signature, decoded into one BGRA frame scaled for `size`; none when the bytes
// are no picture these decoders read, are damaged, or need more than the decode limit.
std::optional<ui::Picture> decode_picture(std::string_view bytes, PictureSizeClass size);

// The same decode at full size as straight RGBA (for re-encoding a pasted picture); the error
// is the decoder's text.
struct RgbaPixels {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};
std::expected<RgbaPixels, std::string> decode_raster_rgba(std::string_view bytes);

}  // namespace app
