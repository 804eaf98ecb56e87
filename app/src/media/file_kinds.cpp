/*
 * Recognises file kinds by leading bytes or by extension, reads a picture's pixel size without
 * decoding it, and resolves a typed path against a folder. The byte readers at the top do no
 * bounds checks, so picture_size_from_header and jpeg_size compare lengths before they call them.
 * Unknown or truncated input gives FileKind::None or an empty optional, not an error. FileKind's
 * order ties the header to the table in mime_for_kind.
 */
#include "app/src/media/file_kinds.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace app {

namespace {

std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// The caller must make sure that at + 1 is inside the view; the wider readers need their last byte
// inside it too.
std::uint32_t be16(std::string_view b, std::size_t at) {
  return std::uint32_t(std::uint8_t(b[at])) << 8 | std::uint8_t(b[at + 1]);
}
std::uint32_t le16(std::string_view b, std::size_t at) {
  return std::uint32_t(std::uint8_t(b[at + 1])) << 8 | std::uint8_t(b[at]);
}
std::uint32_t le24(std::string_view b, std::size_t at) {
  return std::uint32_t(std::uint8_t(b[at + 2])) << 16 | le16(b, at);
}
std::uint32_t be32(std::string_view b, std::size_t at) {
  return be16(b, at) << 16 | be16(b, at + 2);
}

// Walks the segments after the two-byte start marker until a frame header, which holds the size.
std::optional<PixelSize> jpeg_size(std::string_view b) {
  std::size_t at = 2;
  while (at + 3 < b.size()) {
    if (std::uint8_t(b[at]) != 0xFF) return std::nullopt;
    const std::uint8_t marker = std::uint8_t(b[at + 1]);
    const std::uint32_t length = be16(b, at + 2);
    // C0 to CF are frame headers except C4, C8 and CC, which share the range but carry no
    // dimensions.
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 9 > b.size()) return std::nullopt;
      // After the marker and length comes one precision byte, then height before width, hence 5
      // and 7.
      return PixelSize{be16(b, at + 7), be16(b, at + 5)};
    }
    // The stored length counts its own two bytes but not the two of the marker. Even a length of 0
    // moves on by 2, so the loop ends.
    at += length + 2;
  }
  return std::nullopt;
}

bool starts_with(std::string_view bytes, std::string_view sig, std::size_t at = 0) {
  return bytes.size() >= at + sig.size() && bytes.substr(at, sig.size()) == sig;
}

}  // namespace

FileKind picture_kind_from_signature(std::string_view b, bool svg_too) {
  if (starts_with(b, "\xFF\xD8")) return FileKind::Jpeg;
  if (starts_with(b, "\x89PNG\r\n\x1a\n")) return FileKind::Png;
  if (starts_with(b, "RIFF") && starts_with(b, "WEBP", 8)) return FileKind::Webp;
  // The explicit length is needed because the signature holds a NUL, where a plain literal would
  // be cut short.
  if (starts_with(b, std::string_view("II*\0", 4)) || starts_with(b, std::string_view("MM\0*", 4)))
    return FileKind::Tiff;
  if (starts_with(b, "GIF87a") || starts_with(b, "GIF89a")) return FileKind::Gif;
  if (starts_with(b, "BM")) return FileKind::Bmp;
  // SVG has no fixed signature and an XML prolog or comment may come first, so it is searched for,
  // after the fixed signatures have failed.
  if (svg_too &&
      b.substr(0, std::min<std::size_t>(b.size(), 1024)).find("<svg") != std::string_view::npos)
    return FileKind::Svg;
  return FileKind::None;
}

FileKind image_kind_from_extension(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return FileKind::None;
  const std::string ext = lower_ascii(name.substr(dot + 1));
  static constexpr std::pair<std::string_view, FileKind> kKinds[] = {
      {"png", FileKind::Png},   {"jpg", FileKind::Jpeg}, {"jpeg", FileKind::Jpeg},
      {"webp", FileKind::Webp}, {"gif", FileKind::Gif},  {"svg", FileKind::Svg},
      {"bmp", FileKind::Bmp},   {"tif", FileKind::Tiff}, {"tiff", FileKind::Tiff},
      {"pdf", FileKind::Pdf},
  };
  for (const auto& [e, kind] : kKinds)
    if (e == ext) return kind;
  return FileKind::None;
}

std::string_view mime_for_kind(FileKind kind) {
  // Indexed by FileKind's value, so the entries must keep the enum's order; Pdf and None lie past
  // the end and give an empty view.
  static constexpr std::string_view kMimes[] = {"image/png", "image/jpeg",    "image/webp",
                                                "image/gif", "image/svg+xml", "image/bmp",
                                                "image/tiff"};
  const auto i = std::size_t(kind);
  return i < std::size(kMimes) ? kMimes[i] : std::string_view();
}

std::optional<PixelSize> picture_size_from_header(std::string_view b) {
  if (b.starts_with("\x89PNG\r\n\x1a\n")) {
    if (b.size() < 24) return std::nullopt;
    // The 8-byte signature and the first chunk's length and type take 16 bytes; width and height
    // follow, big-endian.
    return PixelSize{be32(b, 16), be32(b, 20)};
  }
  if (b.starts_with("GIF8")) {
    if (b.size() < 10) return std::nullopt;
    return PixelSize{le16(b, 6), le16(b, 8)};
  }
  if (b.size() >= 12 && b.starts_with("RIFF") && b.substr(8, 4) == "WEBP") {
    if (b.size() < 30) return std::nullopt;
    // The low 14 bits are the dimension; the top two are a scaling hint and are masked off.
    if (b.substr(12, 4) == "VP8 ") return PixelSize{le16(b, 26) & 0x3FFF, le16(b, 28) & 0x3FFF};
    // VP8X stores each side less one, in 24 bits: 799 means 800 pixels.
    if (b.substr(12, 4) == "VP8X") return PixelSize{1 + le24(b, 24), 1 + le24(b, 27)};
    return std::nullopt;
  }
  if (b.size() >= 2 && std::uint8_t(b[0]) == 0xFF && std::uint8_t(b[1]) == 0xD8)
    return jpeg_size(b);
  return std::nullopt;
}

std::string expand_tilde(std::string_view base, std::string_view path) {
  // Only "~/" is expanded; "~" alone or "~name/x" is treated as a relative path.
  if (path.starts_with("~/")) {
    const char* home = std::getenv("HOME");
    if (!home) return std::string(path);
    return (std::filesystem::path(home) / path.substr(2)).string();
  }
  // The path operator drops `base` when `path` is absolute.
  return (std::filesystem::path(base) / path).string();
}

}  // namespace app
