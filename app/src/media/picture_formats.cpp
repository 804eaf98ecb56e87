// The decoders of the formats other than JPEG and PNG: WebP (scaled while decoding), TIFF, GIF
// and BMP (decoded whole within the work limit, then shrunk) and SVG (drawn at the size asked
// for). What a library holds beside the picture is bounded from the header too.
#include "app/src/media/picture_codecs.h"

// stb_image for GIF and BMP alone, private to this file.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_ONLY_GIF
#define STBI_ONLY_BMP
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <tiffio.h>
#include <webp/decode.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

namespace app::codecs {

namespace {

// libtiff reads from memory through these callbacks.
struct TiffSource {
  std::string_view bytes;
  toff_t at = 0;
};
tsize_t tiff_read(thandle_t h, tdata_t buf, tsize_t size) {
  auto* s = static_cast<TiffSource*>(h);
  if (size <= 0) return 0;
  const toff_t left = s->at < s->bytes.size() ? s->bytes.size() - s->at : 0;
  const tsize_t n = tsize_t(std::min<toff_t>(left, toff_t(size)));
  if (n > 0) std::memcpy(buf, s->bytes.data() + s->at, std::size_t(n));
  s->at += toff_t(n);
  return n;
}
tsize_t tiff_write(thandle_t, tdata_t, tsize_t) { return 0; }
toff_t tiff_seek(thandle_t h, toff_t off, int whence) {
  auto* s = static_cast<TiffSource*>(h);
  const toff_t base = whence == SEEK_CUR ? s->at : whence == SEEK_END ? s->bytes.size() : 0;
  s->at = base + off;
  return s->at;
}
int tiff_close(thandle_t) { return 0; }
toff_t tiff_size(thandle_t h) { return static_cast<TiffSource*>(h)->bytes.size(); }
int tiff_map(thandle_t, tdata_t*, toff_t*) { return 0; }
void tiff_unmap(thandle_t, tdata_t, toff_t) {}

void swap_red_blue(std::vector<std::uint8_t>& pixels) {
  for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
}

// cairo's premultiplied ARGB words, in memory B, G, R, A on this machine, to straight BGRA.
void unpremultiply(std::vector<std::uint8_t>& pixels) {
  for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
    const unsigned a = pixels[i + 3];
    if (a == 0 || a == 255) continue;
    for (int c = 0; c < 3; ++c)
      pixels[i + c] = std::uint8_t(std::min(255u, (pixels[i + c] * 255u + a / 2) / a));
  }
}

}  // namespace

DecodeResult decode_webp(std::string_view bytes, const DecodeGoal& goal) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  WebPBitstreamFeatures features{};
  if (WebPGetFeatures(data, bytes.size(), &features) != VP8_STATUS_OK || features.width <= 0 ||
      features.height <= 0)
    return std::unexpected("the WebP cannot be read");
  const PictureBox natural{std::uint32_t(features.width), std::uint32_t(features.height)};
  const PictureBox shown = TRY(goal_size(natural, goal));
  // A lossless picture is decoded whole, in 4 bytes a pixel and a cache of 32 rows, whatever
  // size it is scaled to; so is a lossy one's transparency, in a byte a pixel and the lossless
  // decoder's pixels beside it.
  const std::uint64_t w = natural.width, h = natural.height;
  if (features.format == 2) TRY_VOID(within_work_limit(w * (h + 32) * 4, goal));
  if (features.format != 2 && features.has_alpha) TRY_VOID(within_work_limit(w * h * 5, goal));
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return std::unexpected("the WebP decoder cannot start");
  if (shown.width != natural.width || shown.height != natural.height) {
    config.options.use_scaling = 1;
    config.options.scaled_width = int(shown.width);
    config.options.scaled_height = int(shown.height);
  }
  Decoded out{shown, std::vector<std::uint8_t>(std::size_t(shown.width) * shown.height * 4),
              !features.has_alpha};
  config.output.colorspace = MODE_BGRA;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = out.bgra.data();
  config.output.u.RGBA.stride = int(shown.width * 4);
  config.output.u.RGBA.size = out.bgra.size();
  const VP8StatusCode status = WebPDecode(data, bytes.size(), &config);
  WebPFreeDecBuffer(&config.output);
  if (status != VP8_STATUS_OK) return std::unexpected("the WebP cannot be decoded");
  // A lossless picture's header may say it has no alpha while its pixels carry some: only the
  // pixels tell.
  if (out.opaque)
    for (std::size_t i = 3; i < out.bgra.size() && out.opaque; i += 4)
      out.opaque = out.bgra[i] == 255;
  return out;
}

DecodeResult decode_tiff(std::string_view bytes, const DecodeGoal& goal) {
  TiffSource source{bytes};
  TIFFSetErrorHandler(nullptr);
  TIFFSetWarningHandler(nullptr);
  // libtiff allocates a strip or a tile as the file claims it (its samples, their bits, its
  // rows), which a small file may claim at gigabytes: no one allocation of libtiff's may pass the
  // work limit.
  std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(TIFFOpenOptionsAlloc(),
                                                                       TIFFOpenOptionsFree);
  if (!options) return std::unexpected("the TIFF decoder cannot start");
  TIFFOpenOptionsSetMaxSingleMemAlloc(
      options.get(), tmsize_t(std::min<std::uint64_t>(goal.work_limit, PTRDIFF_MAX)));
  std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(
      TIFFClientOpenExt("picture", "rm", &source, tiff_read, tiff_write, tiff_seek, tiff_close,
                        tiff_size, tiff_map, tiff_unmap, options.get()),
      TIFFClose);
  if (!tiff) return std::unexpected("the TIFF cannot be read");
  std::uint32_t w = 0, h = 0;
  TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &h);
  const PictureBox natural{w, h};
  const PictureBox shown = TRY(goal_size(natural, goal));
  TRY_VOID(within_work_limit(std::uint64_t(w) * h * 4, goal));
  Decoded whole{natural, std::vector<std::uint8_t>(std::size_t(w) * h * 4), false};
  // libtiff gives ABGR words in host order, which on a little-endian machine are RGBA bytes.
  if (!TIFFReadRGBAImageOriented(tiff.get(), w, h, reinterpret_cast<uint32_t*>(whole.bgra.data()),
                                 ORIENTATION_TOPLEFT, 0))
    return std::unexpected("the TIFF cannot be decoded");
  swap_red_blue(whole.bgra);
  return shrink_decoded(std::move(whole), shown);
}

DecodeResult decode_gif_or_bmp(std::string_view bytes, const DecodeGoal& goal) {
  if (bytes.size() > std::size_t(INT_MAX)) return std::unexpected("the picture is too large");
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  int w = 0, h = 0, n = 0;
  if (!stbi_info_from_memory(data, int(bytes.size()), &w, &h, &n) || w <= 0 || h <= 0)
    return std::unexpected(std::string(stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
  const PictureBox natural{std::uint32_t(w), std::uint32_t(h)};
  const PictureBox shown = TRY(goal_size(natural, goal));
  // A GIF's decoder keeps the picture three times over (the frame, its background and which
  // pixels it drew); ours is one copy more.
  const std::uint64_t copies = bytes.starts_with("GIF") ? 4 : 2;
  TRY_VOID(within_work_limit(std::uint64_t(w) * std::uint64_t(h) * 4 * copies, goal));
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(data, int(bytes.size()), &w, &h, &n, 4), stbi_image_free);
  if (!pixels)
    return std::unexpected(std::string(stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
  Decoded whole{{std::uint32_t(w), std::uint32_t(h)}, {}, n == 3};
  whole.bgra.assign(pixels.get(), pixels.get() + std::size_t(w) * std::size_t(h) * 4);
  pixels.reset();
  swap_red_blue(whole.bgra);
  return shrink_decoded(std::move(whole), shown);
}

DecodeResult render_svg(std::string_view bytes, const DecodeGoal& goal) {
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(bytes.data()),
                                                 bytes.size(), &error);
  if (error) g_error_free(error);
  if (!handle) return std::unexpected("the SVG cannot be read");
  std::unique_ptr<RsvgHandle, void (*)(gpointer)> owned(handle, g_object_unref);
  double dw = 0, dh = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &dw, &dh) || !(dw > 0) || !(dh > 0) ||
      !(dw < 1e9) || !(dh < 1e9))
    dw = dh = 512;
  // A drawing's own size is only a suggestion: a vast one is drawn as if it were smaller.
  const double over = std::sqrt(dw * dh / double(kSourcePictureMaxPixels));
  if (over > 1) dw /= over * 1.001, dh /= over * 1.001;
  const PictureBox natural{std::uint32_t(std::max(1.0, std::round(dw))),
                           std::uint32_t(std::max(1.0, std::round(dh)))};
  const PictureBox size = TRY(goal_size(natural, goal));
  Decoded out{size, std::vector<std::uint8_t>(std::size_t(size.width) * size.height * 4), false};
  // cairo draws straight into the kept buffer: its rows of 32-bit pixels are packed.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      out.bgra.data(), CAIRO_FORMAT_ARGB32, int(size.width), int(size.height), int(size.width * 4));
  cairo_t* cr = cairo_create(surface);
  RsvgRectangle viewport{0, 0, double(size.width), double(size.height)};
  const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
  if (error) g_error_free(error);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  if (!drawn) return std::unexpected("the SVG cannot be drawn");
  unpremultiply(out.bgra);
  return out;
}

}  // namespace app::codecs
