#pragma once
// Counting UTF-16 units in UTF-8 text, as platform text input speaks in them.

#include <cstddef>
#include <string_view>

#include "ui/src/input_handler.h"

namespace ui {

// UTF-16 units in a UTF-8 text, and back (a count inside a pair lands after the pair).
size_t utf16_length(std::string_view utf8);
size_t utf8_offset_for_utf16(std::string_view utf8, size_t utf16_units);
// The UTF-16 units of the first `code_points` characters.
size_t utf16_units_for_code_points(std::string_view utf8, size_t code_points);

}  // namespace ui
