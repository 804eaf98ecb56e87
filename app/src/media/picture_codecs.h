#pragma once
// The decoders behind decode_picture, one per format, each reading the picture's size from its
// header first and allocating only for the size it was asked for: JPEG through libjpeg-turbo
// (scaled while decoding), PNG through libpng (row by row, shrunk as the rows arrive), WebP
// through libwebp (scaled while decoding), TIFF through libtiff, GIF and BMP through stb_image,
// SVG through librsvg (drawn at the size asked for).
#include "app/src/media/picture_decoder.h"
#include "base/src/try.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app::codecs {

// What one decode is asked for.
struct DecodeGoal {
  std::optional<PictureBox> box;  // none: the picture's own size
  std::uint64_t max_pixels = kShownPictureMaxPixels;
  // The most memory the decode may take: the scaled or whole picture a format decodes into
  // before it is shrunk, beside the result.
  std::uint64_t work_limit = kDecodeWorkLimitBytes;
  // A picture with more than max_pixels is refused rather than scaled down.
  bool refuse_larger = false;
};

// Pixels in BGRA with straight alpha, 4 bytes a pixel, rows packed.
struct Decoded {
  PictureBox size;
  std::vector<std::uint8_t> bgra;
  bool opaque = false;  // every alpha is 255, as the format says
};
using DecodeResult = std::expected<Decoded, std::string>;

// The size a picture of `natural` pixels is decoded to: fitted into the box, then within
// max_pixels (aspect kept); the refusal's sentence when the goal refuses it.
std::expected<PictureBox, std::string> goal_size(PictureBox natural, const DecodeGoal& goal);
// The refusal of a picture whose decode would take `bytes` of work.
std::expected<void, std::string> within_work_limit(std::uint64_t bytes, const DecodeGoal& goal);
// Pixels decoded at a size of their own brought to `to` (the same buffer when already there).
Decoded shrink_decoded(Decoded pixels, PictureBox to);

DecodeResult decode_jpeg(std::string_view bytes, const DecodeGoal& goal);
DecodeResult decode_png(std::string_view bytes, const DecodeGoal& goal);
DecodeResult decode_webp(std::string_view bytes, const DecodeGoal& goal);
DecodeResult decode_tiff(std::string_view bytes, const DecodeGoal& goal);
DecodeResult decode_gif_or_bmp(std::string_view bytes, const DecodeGoal& goal);
DecodeResult render_svg(std::string_view bytes, const DecodeGoal& goal);

}  // namespace app::codecs
