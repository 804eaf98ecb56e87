#pragma once
// Pictures carried inline in parts: "data:{mime};base64,{payload}" URLs and the picture types the
// application can show.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quelvarine {

enum class ImageFormat : std::uint8_t { Png, Jpeg, Webp, Gif, Svg, Bmp, Tiff };

// The picture format a MIME type names, compared without regard to ASCII case.
std::optional<ImageFormat> image_format_for_mime(std::string_view mime);

// Standard Base64 (the "+" and "/" alphabet): whole groups of four, "=" only as the padding of the
// last group; none for anything else.
std::optional<std::string> decode_base64(std::string_view text);

// The bytes of a "data:" URL whose header ends ";base64" and whose payload, trimmed of white
// space, is standard Base64 with its padding; none otherwise.
std::optional<std::string> decode_data_url(std::string_view url);

}  // namespace quelvarine
