#pragma once
// The texts and sizes of attachment chips: the type label, the byte size, a long name shortened
// in its middle, and the chip's picture size.
#include "app/src/model/media_records.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace app {

// "PDF" from a name ending .pdf, else from the MIME ("Text", "SVG", "SH", "File" …).
std::string chip_type_label(std::string_view mime, std::string_view name);
// "512 B", "1.5 KB", "10 KB", "5 MB".
std::string format_byte_size(std::uint64_t n);
// At most `max` characters, the middle given up for "…" so the extension stays readable.
std::string shorten_middle(std::string_view text, std::size_t max);

enum class ChipIconKind : std::uint8_t { Document, Code, Neutral, Picture };
ChipIconKind chip_icon_kind(std::string_view mime, std::string_view name);

struct ChipSize {
  float width = 0, height = 0;
  friend bool operator==(const ChipSize&, const ChipSize&) = default;
};
// A picture chip's size: large ones fit 240 × 180 (at least 40 on the longer side), small ones
// are 56 high and 42 to 112 wide.
ChipSize picture_chip_size(const std::optional<PixelSize>& pixels, bool large);

}  // namespace app
