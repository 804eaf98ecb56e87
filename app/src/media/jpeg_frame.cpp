// The JPEG header check: the markers are walked as libjpeg-turbo's marker reader walks them, so
// that the frame read here is the one the library decodes, and what it will hold is known before
// it allocates anything.
#include "app/src/media/jpeg_frame.h"

#include <algorithm>

namespace app {

namespace {

// libjpeg-turbo's limits on a frame it decodes.
constexpr std::uint32_t kMaxDimension = 65500;
constexpr std::size_t kMaxComponents = 10;
constexpr std::uint32_t kMaxScanComponents = 4;
constexpr std::uint8_t kMaxSampling = 4;
// One block of 8 × 8 coefficients of 2 bytes each.
constexpr std::uint64_t kBlockBytes = 128;

enum Marker : std::uint8_t {
  kTem = 0x01,
  kSof0 = 0xC0,
  kSof1 = 0xC1,
  kSof2 = 0xC2,
  kDht = 0xC4,
  kSof9 = 0xC9,
  kSof10 = 0xCA,
  kDac = 0xCC,
  kRst0 = 0xD0,
  kRst7 = 0xD7,
  kSoi = 0xD8,
  kEoi = 0xD9,
  kSos = 0xDA,
  kDqt = 0xDB,
  kDnl = 0xDC,
  kDri = 0xDD,
  kApp0 = 0xE0,
  kApp15 = 0xEF,
  kCom = 0xFE,
};

// The bytes as the library's memory source gives them: past their end it supplies an
// end-of-image marker again and again, so a cut header reads on into those.
class MarkerReader {
 public:
  explicit MarkerReader(std::string_view bytes) : bytes_(bytes) {}

  std::uint8_t byte() {
    const std::uint64_t at = at_++;
    if (at < bytes_.size()) return std::uint8_t(bytes_[at]);
    return (at - bytes_.size()) % 2 == 0 ? 0xFF : kEoi;
  }
  std::uint32_t two_bytes() {
    const std::uint32_t high = byte();
    return high << 8 | byte();
  }
  // A segment's length counts its own two bytes; a shorter one skips nothing.
  void skip_segment() {
    const std::uint32_t length = two_bytes();
    if (length > 2) at_ += length - 2;
  }
  // The next marker's code: bytes that are not FF are passed over, FF bytes that pad are
  // swallowed, and FF 00 is data, not a marker.
  std::uint8_t next_marker() {
    for (;;) {
      std::uint8_t c = byte();
      while (c != 0xFF) c = byte();
      do c = byte();
      while (c == 0xFF);
      if (c != 0) return c;
    }
  }

 private:
  std::string_view bytes_;
  std::uint64_t at_ = 0;
};

// A start-of-frame segment, with what the library checks of it before the first scan.
std::optional<JpegFrame> read_frame(MarkerReader& in, bool progressive) {
  const std::uint32_t length = in.two_bytes();
  const std::uint8_t precision = in.byte();
  JpegFrame frame;
  frame.height = in.two_bytes();
  frame.width = in.two_bytes();
  frame.progressive = progressive;
  const std::size_t count = in.byte();
  if (frame.width == 0 || frame.height == 0 || count == 0 || length < 8 || length - 8 != count * 3)
    return std::nullopt;
  if (precision != 8 || frame.width > kMaxDimension || frame.height > kMaxDimension ||
      count > kMaxComponents)
    return std::nullopt;
  for (std::size_t i = 0; i < count; ++i) {
    JpegComponent c;
    c.id = in.byte();
    const std::uint8_t sampling = in.byte();
    c.h = sampling >> 4;
    c.v = sampling & 15;
    in.byte();  // the quantisation table
    if (c.h < 1 || c.h > kMaxSampling || c.v < 1 || c.v > kMaxSampling) return std::nullopt;
    frame.components.push_back(c);
  }
  return frame;
}

std::uint64_t divide_up(std::uint64_t n, std::uint64_t d) { return (n + d - 1) / d; }

}  // namespace

std::optional<JpegFrame> read_jpeg_frame(std::string_view bytes) {
  MarkerReader in(bytes);
  if (in.byte() != 0xFF || in.byte() != kSoi) return std::nullopt;
  std::optional<JpegFrame> frame;
  for (;;) {
    const std::uint8_t marker = in.next_marker();
    switch (marker) {
      case kSof0:
      case kSof1:
      case kSof2:
      case kSof9:
      case kSof10:
        if (frame) return std::nullopt;
        frame = read_frame(in, marker == kSof2 || marker == kSof10);
        if (!frame) return std::nullopt;
        break;
      case kSos: {
        if (!frame) return std::nullopt;
        const std::uint32_t length = in.two_bytes();
        const std::uint32_t count = in.byte();
        if (count < 1 || count > kMaxScanComponents || length != count * 2 + 6) return std::nullopt;
        frame->first_scan_components = count;
        return frame;
      }
      case kDht:
      case kDac:
      case kDqt:
      case kDnl:
      case kDri:
      case kCom: in.skip_segment(); break;
      case kTem: break;
      default:
        if (marker >= kApp0 && marker <= kApp15) {
          in.skip_segment();
        } else if (marker < kRst0 || marker > kRst7) {
          // A second start of image, an end of image before any scan, the frames of the
          // processes the library does not decode (lossless, hierarchical) and the reserved
          // markers.
          return std::nullopt;
        }
    }
  }
}

std::uint64_t jpeg_coefficient_bytes(const JpegFrame& frame) {
  const bool several_scans =
      frame.progressive || frame.first_scan_components < frame.components.size();
  if (!several_scans || frame.components.empty()) return 0;
  std::uint8_t h_max = 1, v_max = 1;
  for (const JpegComponent& c : frame.components) {
    h_max = std::max(h_max, c.h);
    v_max = std::max(v_max, c.v);
  }
  // Each component's blocks, rounded up to whole groups of its sampling, as the library sizes
  // the array it keeps them in.
  std::uint64_t bytes = 0;
  for (const JpegComponent& c : frame.components) {
    const std::uint64_t across = divide_up(std::uint64_t(frame.width) * c.h, h_max * 8u);
    const std::uint64_t down = divide_up(std::uint64_t(frame.height) * c.v, v_max * 8u);
    bytes += divide_up(across, c.h) * c.h * divide_up(down, c.v) * c.v * kBlockBytes;
  }
  return bytes;
}

}  // namespace app
