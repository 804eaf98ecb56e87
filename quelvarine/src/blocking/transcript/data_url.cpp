/*
 * Turns base64 "data:" URLs into bytes and MIME names into picture formats. decode_data_url cuts
 * off the scheme and header and hands the trimmed payload to decode_base64, which looks up each
 * digit in a table built at compile time. The MIME lookup stands apart: decoding does not consult
 * it, so a caller that wants a picture checks the type itself.
 */
#include "quelvarine/src/blocking/transcript/data_url.h"

#include <array>
#include <string>
#include <utility>

#include "platform/src/utf8.h"

namespace quelvarine {

namespace {

constexpr std::pair<std::string_view, ImageFormat> kImageMimes[] = {
    {"image/png", ImageFormat::Png},  {"image/jpeg", ImageFormat::Jpeg},
    {"image/jpg", ImageFormat::Jpeg}, {"image/webp", ImageFormat::Webp},
    {"image/gif", ImageFormat::Gif},  {"image/svg+xml", ImageFormat::Svg},
    {"image/bmp", ImageFormat::Bmp},  {"image/tiff", ImageFormat::Tiff},
};

// Lowers only `a`, so `b` must already be lower case, as the names in kImageMimes are.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (x != b[i]) return false;
  }
  return true;
}

constexpr std::array<std::int8_t, 256> kBase64Digits = [] {
  std::array<std::int8_t, 256> t{};
  t.fill(-1);
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i)
    t[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
  return t;
}();

}  // namespace

std::optional<std::string> decode_base64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  // The length is a non-zero multiple of four here, so the index size() - 2 exists.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    std::uint32_t group = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const char c = text[i + j];
      std::int8_t digit = 0;
      if (c == '=') {
        // With padding 1 only the fourth place may hold "=", with 2 the third and fourth; "ab=c"
        // has padding 0 and fails.
        if (!last || j < 4 - padding) return std::nullopt;
      } else {
        digit = kBase64Digits[static_cast<unsigned char>(c)];
        if (digit < 0) return std::nullopt;
      }
      group = (group << 6) | static_cast<std::uint32_t>(digit);
    }
    // "TWE=" has padding 1, so its group gives 2 bytes, "Ma"; the "=" only added six zero bits to
    // keep the shifts the same.
    const std::size_t bytes = last ? 3 - padding : 3;
    for (std::size_t k = 0; k < bytes; ++k)
      out.push_back(static_cast<char>((group >> (16 - 8 * k)) & 0xff));
  }
  return out;
}

std::optional<ImageFormat> image_format_for_mime(std::string_view mime) {
  for (const auto& [name, format] : kImageMimes)
    if (equals_ignoring_ascii_case(mime, name)) return format;
  return std::nullopt;
}

std::optional<std::string> decode_data_url(std::string_view url) {
  constexpr std::string_view kScheme = "data:";
  if (!url.starts_with(kScheme)) return std::nullopt;
  url.remove_prefix(kScheme.size());
  const std::size_t comma = url.find(',');
  if (comma == std::string_view::npos || !url.substr(0, comma).ends_with(";base64"))
    return std::nullopt;
  return decode_base64(platform::trim_ascii_space(url.substr(comma + 1)));
}

}  // namespace quelvarine
