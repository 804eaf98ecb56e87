/*
 * Decodes a picture's bytes by their signature and settles how large the result may be.
 * decode_picture and decode_raster_rgba differ only in the DecodeGoal they hand to decode_any: the
 * first scales a large picture down to its class, the second keeps the full size or refuses. The
 * codecs call back into goal_size, within_work_limit and shrink_decoded, so the limits are kept in
 * one place for the formats that use them.
 */
#include "app/src/media/picture_decoder.h"

#include "app/src/media/file_kinds.h"
#include "app/src/media/picture_codecs.h"
#include "app/src/media/picture_shrink.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

using codecs::DecodeGoal;
using codecs::DecodeResult;

// The decoder the bytes' signature names. A format without a signature of its own is not read:
// a decoder that guesses takes any bytes for a picture of some size.
DecodeResult decode_any(std::string_view b, const DecodeGoal& goal, bool svg_too) {
  switch (picture_kind_from_signature(b, svg_too)) {
    case FileKind::Jpeg: return codecs::decode_jpeg(b, goal);
    case FileKind::Png: return codecs::decode_png(b, goal);
    case FileKind::Webp: return codecs::decode_webp(b, goal);
    case FileKind::Tiff: return codecs::decode_tiff(b, goal);
    case FileKind::Gif:
    case FileKind::Bmp: return codecs::decode_gif_or_bmp(b, goal);
    case FileKind::Svg: return codecs::render_svg(b, goal);
    case FileKind::Pdf:
    case FileKind::None: break;
  }
  return std::unexpected("the bytes are no picture of a known format");
}

}  // namespace

namespace codecs {

std::expected<PictureBox, std::string> goal_size(PictureBox natural, const DecodeGoal& goal) {
  if (natural.width == 0 || natural.height == 0) return std::unexpected("the picture is empty");
  const std::uint64_t pixels = std::uint64_t(natural.width) * natural.height;
  // Checked before any scaling, so even a thumbnail of a larger source is refused.
  if (pixels > kSourcePictureMaxPixels)
    return std::unexpected(
        fmt::format("the picture has more than {} pixels", kSourcePictureMaxPixels));
  // The limit is told as memory at 4 bytes a pixel: 134,217,728 pixels read as 512 MiB.
  if (goal.refuse_larger && pixels > goal.max_pixels)
    return std::unexpected(
        fmt::format("the picture needs more than {} MiB", goal.max_pixels * 4 >> 20));
  PictureBox size = fit_in_box(natural, goal.box);
  const std::uint64_t fitted = std::uint64_t(size.width) * size.height;
  if (fitted > goal.max_pixels) {
    // Both sides shrink by the same ratio, rounded down (past the error of the square root), and
    // the longer side gives way while the product still passes the limit.
    const double ratio = std::sqrt(double(goal.max_pixels) / double(fitted));
    auto side = [ratio](std::uint32_t n) {
      return std::max<std::uint32_t>(1, std::uint32_t(std::floor(n * ratio + 1e-6)));
    };
    // With a limit of 16,777,216, 8000 × 6000 gets a ratio of about 0.5912 and becomes 4729 ×
    // 3547.
    size = {side(size.width), side(size.height)};
    // Needed when a side was held at 1: 268,435,456 × 1 has ratio 0.25 and comes out as 67,108,864
    // × 1, so the width is lowered until the product fits.
    while (std::uint64_t(size.width) * size.height > goal.max_pixels)
      (size.width >= size.height ? size.width : size.height) -= 1;
  }
  return size;
}

std::expected<void, std::string> within_work_limit(std::uint64_t bytes, const DecodeGoal& goal) {
  if (bytes <= goal.work_limit) return {};
  return std::unexpected(
      fmt::format("the picture needs more than {} MiB to decode", goal.work_limit >> 20));
}

Decoded shrink_decoded(Decoded pixels, PictureBox to) {
  // Returning the parameter moves it, so a picture already at its size is not copied.
  if (pixels.size.width == to.width && pixels.size.height == to.height) return pixels;
  // Source and result are both held while shrinking, which is why the work limit counts the source
  // beside the result.
  Decoded out{to, std::vector<std::uint8_t>(std::size_t(to.width) * to.height * 4), pixels.opaque};
  shrink_pixels(pixels.bgra.data(), pixels.size, out.bgra.data(), to);
  return out;
}

}  // namespace codecs

std::optional<PictureBox> picture_box_of(PictureSizeClass size) {
  switch (size) {
    case PictureSizeClass::Thumbnail: return PictureBox{88, 60};
    case PictureSizeClass::Large: return PictureBox{1040, 800};
    case PictureSizeClass::Medium: return PictureBox{480, 360};
    case PictureSizeClass::Full: break;
  }
  return std::nullopt;
}

PictureBox fit_in_box(PictureBox picture, std::optional<PictureBox> box) {
  if (!box || (picture.width <= box->width && picture.height <= box->height)) return picture;
  // The tighter side decides: 1920 × 1080 in 480 × 360 gives 0.25 and 0.33, so 480 × 270. A 4000 ×
  // 10 strip in 88 × 60 would round to height 0 and is kept at 1.
  const double ratio =
      std::min(double(box->width) / picture.width, double(box->height) / picture.height);
  auto side = [ratio](std::uint32_t n) {
    return std::max<std::uint32_t>(1, std::uint32_t(std::lround(n * ratio)));
  };
  return {side(picture.width), side(picture.height)};
}

PictureBox shown_picture_size(PictureBox natural, PictureSizeClass size) {
  // The same goal as decode_picture uses, so the size told here matches the one the goal gives the
  // decode; a refused picture gives 0 × 0.
  auto shown = codecs::goal_size(natural, DecodeGoal{picture_box_of(size)});
  return shown ? *shown : PictureBox{};
}

std::optional<ui::Picture> decode_picture(std::string_view bytes, PictureSizeClass size) {
  auto decoded = decode_any(bytes, DecodeGoal{picture_box_of(size)}, true);
  if (!decoded) return std::nullopt;
  ui::Picture picture;
  picture.width = decoded->size.width;
  picture.height = decoded->size.height;
  picture.opaque = decoded->opaque;
  picture.frames.push_back(ui::PictureFrame{std::move(decoded->bgra)});
  return picture;
}

std::expected<RgbaPixels, std::string> decode_raster_rgba(std::string_view bytes) {
  if (bytes.empty()) return std::unexpected("the picture is empty");
  // No box and refuse_larger set: a picture over the limit fails instead of being saved smaller
  // than it was pasted.
  const DecodeGoal goal{std::nullopt, kRasterDecodeLimitBytes / 4, kRasterDecodeLimitBytes, true};
  auto decoded = TRY(decode_any(bytes, goal, false));
  RgbaPixels out{decoded.size.width, decoded.size.height, std::move(decoded.bgra)};
  // BGRA becomes RGBA by exchanging blue and red in place; green and the straight alpha stay.
  for (std::size_t i = 0; i + 3 < out.rgba.size(); i += 4) std::swap(out.rgba[i], out.rgba[i + 2]);
  return out;
}

}  // namespace app
