/*
 * Converts between UTF-8 offsets, UTF-16 units and code points by stepping from lead byte to lead
 * byte, without checking the bytes between.
 */
#include "ui/src/platform/sdl/text_input.h"

namespace ui {

namespace {

// The length of the UTF-8 sequence starting with this byte (1 for stray continuation bytes).
size_t sequence_length(unsigned char lead) {
  if (lead >= 0xf0) return 4;
  if (lead >= 0xe0) return 3;
  if (lead >= 0xc0) return 2;
  return 1;
}

}  // namespace

size_t utf16_length(std::string_view utf8) {
  size_t units = 0;
  for (size_t i = 0; i < utf8.size();) {
    size_t n = sequence_length(static_cast<unsigned char>(utf8[i]));
    units += n == 4 ? 2 : 1;
    i += n;
  }
  return units;
}

size_t utf8_offset_for_utf16(std::string_view utf8, size_t utf16_units) {
  size_t units = 0, i = 0;
  // A count that ends inside a surrogate pair rounds up: one unit into a 4-byte character gives
  // offset 4.
  while (i < utf8.size() && units < utf16_units) {
    size_t n = sequence_length(static_cast<unsigned char>(utf8[i]));
    units += n == 4 ? 2 : 1;
    i += n;
  }
  // A sequence cut short at the end of the text carries `i` past it.
  return std::min(i, utf8.size());
}

size_t utf16_units_for_code_points(std::string_view utf8, size_t code_points) {
  size_t units = 0, i = 0;
  for (size_t n = 0; i < utf8.size() && n < code_points; ++n) {
    size_t len = sequence_length(static_cast<unsigned char>(utf8[i]));
    units += len == 4 ? 2 : 1;
    i += len;
  }
  return units;
}

}  // namespace ui
