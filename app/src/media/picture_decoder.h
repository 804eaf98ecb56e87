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

// What a picture may hold. A decoded picture has at most kShownPictureMaxPixels pixels (64 MiB):
// a larger one is decoded scaled down to that many, its aspect kept. One decode takes at most
// kDecodeWorkLimitBytes for each buffer beside its result (a format that cannot be decoded
// scaled is held whole before it is shrunk; a library may keep the whole picture in its own
// form, as libjpeg-turbo keeps a progressive JPEG's coefficients) and reads a picture of at most
// kSourcePictureMaxPixels: past either the picture is refused from its header, before anything
// is allocated.
inline constexpr std::uint64_t kShownPictureMaxPixels = 16'777'216;
inline constexpr std::uint64_t kDecodeWorkLimitBytes = 128ull << 20;
inline constexpr std::uint64_t kSourcePictureMaxPixels = 268'435'456;
// A picture decoded whole to be encoded again (a pasted one) may take at most this much.
inline constexpr std::uint64_t kRasterDecodeLimitBytes = 512ull << 20;

// The pixel size a scaled picture gets in `box`: never enlarged, aspect kept, each side rounded
// and at least 1.
PictureBox fit_in_box(PictureBox picture, std::optional<PictureBox> box);
// The size a picture of `natural` pixels is decoded to for `size`: fitted into the class's box,
// then within kShownPictureMaxPixels.
PictureBox shown_picture_size(PictureBox natural, PictureSizeClass size);

// JPEG, PNG, WebP, TIFF, GIF, BMP or SVG, told from the bytes' signature, decoded into one BGRA
// frame at the size `size` shows it; none when the bytes are no picture of these formats, are
// damaged, or pass the limits above.
std::optional<ui::Picture> decode_picture(std::string_view bytes, PictureSizeClass size);

// The same decode at full size as straight RGBA (for re-encoding a pasted picture), within
// kRasterDecodeLimitBytes; the error is the decoder's text.
struct RgbaPixels {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};
std::expected<RgbaPixels, std::string> decode_raster_rgba(std::string_view bytes);

}  // namespace app
