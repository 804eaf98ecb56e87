/*
 * Turns a clipboard picture into a numbered file on disk. The kind passed to save_pasted_picture
 * decides whether the bytes are written untouched or first decoded to straight RGBA, which
 * encode_png turns into a PNG held in memory. The folder is made only after that conversion has
 * succeeded, so a picture that cannot be read leaves nothing behind. Each failing step returns its
 * own sentence.
 */
#include "app/src/media/pasted_picture.h"

#include "app/src/media/picture_decoder.h"
#include "platform/src/io_error.h"
#include "platform/src/private_folder.h"

#include <cairo.h>
#include <fmt/format.h>

#include <cstring>

namespace app {

namespace {

std::expected<std::string, std::string> encode_png(const RgbaPixels& pixels) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(pixels.width), int(pixels.height));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    std::string why = cairo_status_to_string(cairo_surface_status(surface));
    cairo_surface_destroy(surface);
    return std::unexpected(why);
  }
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (std::uint32_t y = 0; y < pixels.height; ++y)
    for (std::uint32_t x = 0; x < pixels.width; ++x) {
      // The source rows are packed while cairo's are stride bytes apart: pixel (1, 2) of a picture
      // 10 wide is read at byte (2 * 10 + 1) * 4 = 84.
      const std::uint8_t* p = &pixels.rgba[(std::size_t(y) * pixels.width + x) * 4];
      // Each colour is scaled by alpha and rounded down: red 200 at alpha 128 is stored as 100.
      const std::uint32_t a = p[3];
      // cairo keeps premultiplied native-endian ARGB.
      const std::uint32_t v =
          a << 24 | (p[0] * a / 255) << 16 | (p[1] * a / 255) << 8 | (p[2] * a / 255);
      std::memcpy(data + std::size_t(y) * stride + x * 4, &v, 4);
    }
  // The pixels were written past cairo's drawing calls, so it has to be told before it reads the
  // surface again.
  cairo_surface_mark_dirty(surface);
  std::string out;
  const cairo_status_t status = cairo_surface_write_to_png_stream(
      surface,
      [](void* closure, const unsigned char* bytes, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(bytes), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &out);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS)
    return std::unexpected(std::string(cairo_status_to_string(status)));
  return out;
}

}  // namespace

// Both "image/png" and "png" end up looked up as ".png". "svg+xml" is a MIME subtype rather than a
// file extension, so it is matched by name.
std::optional<FileKind> clipboard_picture_format(std::string_view format) {
  if (format.starts_with("image/")) format.remove_prefix(6);
  const FileKind kind = image_kind_from_extension(fmt::format(".{}", format));
  if (format == "svg+xml") return FileKind::Svg;
  if (kind == FileKind::None || kind == FileKind::Pdf) return std::nullopt;
  return kind;
}

std::expected<std::filesystem::path, std::string> save_pasted_picture(
    FileKind format, std::string_view bytes, const std::filesystem::path& folder,
    std::uint64_t number) {
  std::string_view extension;
  std::string converted;
  switch (format) {
    case FileKind::Png: extension = "png"; break;
    case FileKind::Jpeg: extension = "jpg"; break;
    case FileKind::Webp: extension = "webp"; break;
    case FileKind::Gif: extension = "gif"; break;
    default: {
      // The decoder goes by the bytes' own signature; `format` only led here.
      auto pixels = decode_raster_rgba(bytes);
      if (!pixels) return std::unexpected("cannot read the pasted picture: " + pixels.error());
      auto png = encode_png(*pixels);
      if (!png) return std::unexpected("cannot convert the pasted picture: " + png.error());
      converted = std::move(*png);
      // `bytes` now views `converted`, which is declared outside the switch so that it lives until
      // the file is written.
      bytes = converted;
      extension = "png";
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec)
    return std::unexpected("cannot save the pasted picture: " +
                           platform::io_error_from_errno(ec.value()).to_string());
  const auto path = folder / fmt::format("Pasted image {}.{}", number, extension);
  if (auto written = platform::write_new_file(path, bytes); !written)
    return std::unexpected("cannot save the pasted picture: " + written.error());
  return path;
}

}  // namespace app
