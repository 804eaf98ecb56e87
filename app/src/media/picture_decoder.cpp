#include "app/src/media/picture_decoder.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#include <stb/stb_image.h>

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <tiffio.h>
#include <webp/decode.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

namespace app {

namespace {

bool starts_with(std::string_view bytes, std::string_view sig, std::size_t at = 0) {
  return bytes.size() >= at + sig.size() && bytes.substr(at, sig.size()) == sig;
}

bool is_webp(std::string_view b) { return starts_with(b, "RIFF") && starts_with(b, "WEBP", 8); }
bool is_tiff(std::string_view b) {
  return starts_with(b, std::string_view("II*\0", 4)) ||
         starts_with(b, std::string_view("MM\0*", 4));
}
bool is_svg(std::string_view b) {
  const std::string_view head = b.substr(0, std::min<std::size_t>(b.size(), 1024));
  return head.find("<svg") != std::string_view::npos;
}

// Refuses, from the header's size alone, a picture whose pixels would pass the limit.
bool within_limit(std::uint64_t width, std::uint64_t height) {
  return width > 0 && height > 0 && width * height * 4 <= kDecodeLimitBytes;
}

std::expected<RgbaPixels, std::string> decode_stb(std::string_view bytes) {
  if (bytes.size() > std::size_t(INT_MAX)) return std::unexpected("the picture is too large");
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  int w = 0, h = 0, n = 0;
  if (!stbi_info_from_memory(data, int(bytes.size()), &w, &h, &n))
    return std::unexpected(std::string(stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
  if (!within_limit(std::uint64_t(w), std::uint64_t(h)))
    return std::unexpected("the picture needs more than 512 MiB");
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(data, int(bytes.size()), &w, &h, &n, 4), stbi_image_free);
  if (!pixels)
    return std::unexpected(std::string(stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
  RgbaPixels out{std::uint32_t(w), std::uint32_t(h), {}};
  out.rgba.assign(pixels.get(), pixels.get() + std::size_t(w) * std::size_t(h) * 4);
  return out;
}

std::expected<RgbaPixels, std::string> decode_webp(std::string_view bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  int w = 0, h = 0;
  if (!WebPGetInfo(data, bytes.size(), &w, &h)) return std::unexpected("the WebP cannot be read");
  if (!within_limit(std::uint64_t(w), std::uint64_t(h)))
    return std::unexpected("the picture needs more than 512 MiB");
  RgbaPixels out{std::uint32_t(w), std::uint32_t(h), {}};
  out.rgba.resize(std::size_t(w) * std::size_t(h) * 4);
  if (!WebPDecodeRGBAInto(data, bytes.size(), out.rgba.data(), out.rgba.size(), w * 4))
    return std::unexpected("the WebP cannot be decoded");
  return out;
}

// libtiff reads from memory through these callbacks.
struct TiffSource {
  std::string_view bytes;
  toff_t at = 0;
};
tsize_t tiff_read(thandle_t h, tdata_t buf, tsize_t size) {
  auto* s = static_cast<TiffSource*>(h);
  const toff_t left = s->at < s->bytes.size() ? s->bytes.size() - s->at : 0;
  const tsize_t n = tsize_t(std::min<toff_t>(left, toff_t(size)));
  std::memcpy(buf, s->bytes.data() + s->at, std::size_t(n));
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

std::expected<RgbaPixels, std::string> decode_tiff(std::string_view bytes) {
  TiffSource source{bytes};
  TIFFSetErrorHandler(nullptr);
  TIFFSetWarningHandler(nullptr);
  std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(
      TIFFClientOpen("picture", "rm", &source, tiff_read, tiff_write, tiff_seek, tiff_close,
                     tiff_size, tiff_map, tiff_unmap),
      TIFFClose);
  if (!tiff) return std::unexpected("the TIFF cannot be read");
  std::uint32_t w = 0, h = 0;
  TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &h);
  if (!within_limit(w, h)) return std::unexpected("the picture needs more than 512 MiB");
  RgbaPixels out{w, h, {}};
  out.rgba.resize(std::size_t(w) * h * 4);
  // libtiff gives ABGR words in host order, which on a little-endian machine are RGBA bytes.
  if (!TIFFReadRGBAImageOriented(tiff.get(), w, h, reinterpret_cast<uint32_t*>(out.rgba.data()),
                                 ORIENTATION_TOPLEFT, 0))
    return std::unexpected("the TIFF cannot be decoded");
  return out;
}

// An SVG is drawn at its own size, or fitted into the class's box.
std::optional<RgbaPixels> render_svg(std::string_view bytes, std::optional<PictureBox> box) {
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(bytes.data()),
                                                 bytes.size(), &error);
  if (!handle) {
    if (error) g_error_free(error);
    return std::nullopt;
  }
  std::unique_ptr<RsvgHandle, void (*)(gpointer)> owned(handle, g_object_unref);
  double dw = 0, dh = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &dw, &dh) || dw <= 0 || dh <= 0)
    dw = dh = 512;
  const PictureBox natural{std::uint32_t(std::max(1.0, std::round(dw))),
                           std::uint32_t(std::max(1.0, std::round(dh)))};
  const PictureBox size = fit_in_box(natural, box);
  if (!within_limit(size.width, size.height)) return std::nullopt;
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(size.width), int(size.height));
  cairo_t* cr = cairo_create(surface);
  RsvgRectangle viewport{0, 0, double(size.width), double(size.height)};
  const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
  if (error) g_error_free(error);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  std::optional<RgbaPixels> out;
  if (drawn) {
    out.emplace(RgbaPixels{size.width, size.height, {}});
    out->rgba.resize(std::size_t(size.width) * size.height * 4);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (std::uint32_t y = 0; y < size.height; ++y)
      for (std::uint32_t x = 0; x < size.width; ++x) {
        // cairo's premultiplied native-endian ARGB, to straight RGBA.
        std::uint32_t px;
        std::memcpy(&px, data + std::size_t(y) * stride + x * 4, 4);
        const std::uint8_t a = px >> 24;
        auto un = [a](std::uint32_t c) {
          return a ? std::uint8_t(std::min(255u, c * 255 / a)) : 0;
        };
        std::uint8_t* o = &out->rgba[(std::size_t(y) * size.width + x) * 4];
        o[0] = un((px >> 16) & 255);
        o[1] = un((px >> 8) & 255);
        o[2] = un(px & 255);
        o[3] = a;
      }
  }
  cairo_surface_destroy(surface);
  return out;
}

// Triangle-filtered shrinking: each output pixel averages the source pixels under a tent as wide
// as the scale step (a plain bilinear sample when the step is below one pixel).
RgbaPixels shrink(const RgbaPixels& in, PictureBox to) {
  if (to.width == in.width && to.height == in.height) return in;
  const double sx = double(in.width) / to.width, sy = double(in.height) / to.height;
  struct Tap {
    std::uint32_t index;
    float weight;
  };
  auto taps_for = [](std::uint32_t out_n, std::uint32_t in_n, double scale) {
    std::vector<std::vector<Tap>> taps(out_n);
    const double support = std::max(1.0, scale);
    for (std::uint32_t o = 0; o < out_n; ++o) {
      const double centre = (o + 0.5) * scale - 0.5;
      const auto lo = std::int64_t(std::floor(centre - support));
      const auto hi = std::int64_t(std::ceil(centre + support));
      float total = 0;
      for (std::int64_t i = std::max<std::int64_t>(lo, 0);
           i <= std::min<std::int64_t>(hi, in_n - 1); ++i) {
        const float w = float(std::max(0.0, 1.0 - std::abs((double(i) - centre) / support)));
        if (w > 0) {
          taps[o].push_back({std::uint32_t(i), w});
          total += w;
        }
      }
      if (taps[o].empty())
        taps[o].push_back(
            {std::uint32_t(std::clamp<std::int64_t>(std::llround(centre), 0, in_n - 1)), 1});
      else
        for (Tap& t : taps[o]) t.weight /= total;
    }
    return taps;
  };
  const auto xt = taps_for(to.width, in.width, sx);
  const auto yt = taps_for(to.height, in.height, sy);
  // Horizontal pass into floats, then the vertical pass.
  std::vector<float> rows(std::size_t(in.height) * to.width * 4);
  for (std::uint32_t y = 0; y < in.height; ++y)
    for (std::uint32_t x = 0; x < to.width; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (const Tap& t : xt[x]) {
        const std::uint8_t* p = &in.rgba[(std::size_t(y) * in.width + t.index) * 4];
        for (int c = 0; c < 4; ++c) acc[c] += p[c] * t.weight;
      }
      std::memcpy(&rows[(std::size_t(y) * to.width + x) * 4], acc, sizeof acc);
    }
  RgbaPixels out{to.width, to.height,
                 std::vector<std::uint8_t>(std::size_t(to.width) * to.height * 4)};
  for (std::uint32_t y = 0; y < to.height; ++y)
    for (std::uint32_t x = 0; x < to.width; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (const Tap& t : yt[y]) {
        const float* p = &rows[(std::size_t(t.index) * to.width + x) * 4];
        for (int c = 0; c < 4; ++c) acc[c] += p[c] * t.weight;
      }
      for (int c = 0; c < 4; ++c)
        out.rgba[(std::size_t(y) * to.width + x) * 4 + c] =
            std::uint8_t(std::clamp(std::lround(acc[c]), 0l, 255l));
    }
  return out;
}

}  // namespace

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
  const double ratio =
      std::min(double(box->width) / picture.width, double(box->height) / picture.height);
  auto side = [ratio](std::uint32_t n) {
    return std::max<std::uint32_t>(1, std::uint32_t(std::lround(n * ratio)));
  };
  return {side(picture.width), side(picture.height)};
}

std::expected<RgbaPixels, std::string> decode_raster_rgba(std::string_view bytes) {
  if (bytes.empty()) return std::unexpected("the picture is empty");
  if (is_webp(bytes)) return decode_webp(bytes);
  if (is_tiff(bytes)) return decode_tiff(bytes);
  return decode_stb(bytes);
}

std::optional<ui::Picture> decode_picture(std::string_view bytes, PictureSizeClass size) {
  const std::optional<PictureBox> box = picture_box_of(size);
  std::optional<RgbaPixels> pixels;
  if (auto raster = decode_raster_rgba(bytes)) {
    pixels = shrink(*raster, fit_in_box({raster->width, raster->height}, box));
  } else if (is_svg(bytes)) {
    pixels = render_svg(bytes, box);
  }
  if (!pixels) return std::nullopt;
  ui::Picture picture;
  picture.width = pixels->width;
  picture.height = pixels->height;
  ui::PictureFrame frame;
  frame.bgra = std::move(pixels->rgba);
  for (std::size_t i = 0; i + 3 < frame.bgra.size(); i += 4)
    std::swap(frame.bgra[i], frame.bgra[i + 2]);
  picture.frames.push_back(std::move(frame));
  return picture;
}

}  // namespace app
