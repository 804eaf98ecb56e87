// JPEG through libjpeg-turbo: the picture is decoded at the smallest of the library's DCT scales
// that still covers the size asked for, straight into the buffer that is kept when no further
// shrinking is needed. A picture of several scans makes the library keep the coefficients of its
// whole frame, whatever the scale: they are counted from the headers before it starts.
#include "app/src/media/jpeg_frame.h"
#include "app/src/media/picture_codecs.h"
#include "app/src/media/picture_shrink.h"

#include <turbojpeg.h>

#include <climits>
#include <memory>

namespace app::codecs {

namespace {

struct TjCloser {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using TjHandle = std::unique_ptr<void, TjCloser>;

// The smallest scale at most 1 whose picture is at least `want` on both sides.
tjscalingfactor dct_scale(PictureBox natural, PictureBox want) {
  int n = 0;
  const tjscalingfactor* factors = tjGetScalingFactors(&n);
  tjscalingfactor best{1, 1};
  long best_area = long(natural.width) * long(natural.height);
  for (int i = 0; factors && i < n; ++i) {
    const tjscalingfactor f = factors[i];
    if (f.num > f.denom) continue;
    const long w = TJSCALED(long(natural.width), f), h = TJSCALED(long(natural.height), f);
    if (w >= long(want.width) && h >= long(want.height) && w * h < best_area) {
      best = f;
      best_area = w * h;
    }
  }
  return best;
}

// Adobe's CMYK, stored inverted, into BGRA in place (both 4 bytes a pixel).
void cmyk_to_bgra(std::vector<std::uint8_t>& pixels) {
  for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
    const unsigned c = pixels[i], m = pixels[i + 1], y = pixels[i + 2], k = pixels[i + 3];
    pixels[i] = std::uint8_t((y * k + 127) / 255);
    pixels[i + 1] = std::uint8_t((m * k + 127) / 255);
    pixels[i + 2] = std::uint8_t((c * k + 127) / 255);
    pixels[i + 3] = 255;
  }
}

}  // namespace

DecodeResult decode_jpeg(std::string_view bytes, const DecodeGoal& goal) {
  if (bytes.size() > ULONG_MAX) return std::unexpected("the JPEG is too large");
  TjHandle tj(tjInitDecompress());
  if (!tj) return std::unexpected("the JPEG decoder cannot start");
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  int w = 0, h = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(tj.get(), data, static_cast<unsigned long>(bytes.size()), &w, &h,
                          &subsampling, &colorspace) != 0 ||
      w <= 0 || h <= 0)
    return std::unexpected("the JPEG cannot be read");
  const PictureBox natural{std::uint32_t(w), std::uint32_t(h)};
  const PictureBox shown = TRY(goal_size(natural, goal));
  const auto frame = read_jpeg_frame(bytes);
  if (!frame || frame->width != natural.width || frame->height != natural.height)
    return std::unexpected("the JPEG cannot be read");
  TRY_VOID(within_work_limit(jpeg_coefficient_bytes(*frame), goal));
  const tjscalingfactor scale = dct_scale(natural, shown);
  const PictureBox decoded{std::uint32_t(TJSCALED(w, scale)), std::uint32_t(TJSCALED(h, scale))};
  TRY_VOID(within_work_limit(std::uint64_t(decoded.width) * decoded.height * 4, goal));
  Decoded out{decoded, std::vector<std::uint8_t>(std::size_t(decoded.width) * decoded.height * 4),
              true};
  const bool cmyk = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
  // Past 500 progressive scans a picture is taken for an attack on the decoder's time.
  const int status = tjDecompress2(tj.get(), data, static_cast<unsigned long>(bytes.size()),
                                   out.bgra.data(), int(decoded.width), 0, int(decoded.height),
                                   cmyk ? TJPF_CMYK : TJPF_BGRA, TJFLAG_LIMITSCANS);
  // A warning (a damaged or cut stream) still leaves a picture, as a browser would show it. The
  // library also reports an error after a warning as a warning: the rows it did not reach are
  // left as they were, and are made opaque black.
  if (status != 0 && tjGetErrorCode(tj.get()) != TJERR_WARNING)
    return std::unexpected("the JPEG cannot be decoded");
  if (cmyk) {
    cmyk_to_bgra(out.bgra);
  } else if (status != 0) {
    for (std::size_t i = 3; i < out.bgra.size(); i += 4) out.bgra[i] = 255;
  }
  return shrink_decoded(std::move(out), shown);
}

}  // namespace app::codecs
