#pragma once
// What the window's platform text input talks to: the focused text field, in UTF-16 units as
// input methods count them. Composition (marked text) replaces the marked range until the input
// method commits or cancels it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ui/src/geometry.h"

namespace ui {

struct Utf16Range {
    size_t start = 0, end = 0;
    bool operator==(const Utf16Range&) const = default;
};

class TextInputHandler {
public:
    virtual ~TextInputHandler() = default;
    // The text of the range and the range actually used, or none.
    virtual std::optional<std::pair<std::string, Utf16Range>> text_for_range(Utf16Range range) = 0;
    // The selection and whether it runs backwards.
    virtual std::optional<std::pair<Utf16Range, bool>> selected_text_range() = 0;
    virtual std::optional<Utf16Range> marked_text_range() = 0;
    virtual void unmark_text() = 0;
    // Replaces the range (the marked text, else the selection, when none) with committed text.
    virtual void replace_text_in_range(std::optional<Utf16Range> range, std::string_view text) = 0;
    // Replaces the range with composing text and marks it; `selected` is within the new text.
    virtual void replace_and_mark_text(std::optional<Utf16Range> range, std::string_view text,
                                       std::optional<Utf16Range> selected) = 0;
    // Where a range is drawn, in window coordinates (the input method puts its window there).
    virtual std::optional<Bounds> bounds_for_range(Utf16Range range) = 0;
    virtual std::optional<size_t> index_for_point(Point point) = 0;
};

// UTF-16 units in a UTF-8 text, and back (a count inside a pair lands after the pair).
size_t utf16_length(std::string_view utf8);
size_t utf8_offset_for_utf16(std::string_view utf8, size_t utf16_units);

}  // namespace ui
