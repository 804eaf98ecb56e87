#pragma once
// Platform text input for the focused element: typed text and input-method composition.
// Ranges are in UTF-16 code units, as platforms speak them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "ui/src/geometry.h"

namespace ui {

struct Utf16Range {
  size_t start = 0, end = 0;
  bool operator==(const Utf16Range&) const = default;
};

struct Utf16Selection {
  Utf16Range range;
  bool reversed = false;
};

class InputHandler {
 public:
  virtual ~InputHandler() = default;
  virtual std::optional<std::string> text_for_range(Utf16Range range) = 0;
  virtual std::optional<Utf16Selection> selected_text_range() = 0;
  virtual std::optional<Utf16Range> marked_text_range() = 0;
  virtual void unmark_text() = 0;
  // Replaces `range` (none: the marked text, else the selection) with `text`.
  virtual void replace_text_in_range(std::optional<Utf16Range> range, std::string_view text) = 0;
  virtual void replace_and_mark_text_in_range(std::optional<Utf16Range> range,
                                              std::string_view text,
                                              std::optional<Utf16Range> new_selected) = 0;
  virtual std::optional<Bounds> bounds_for_range(Utf16Range range) = 0;
  virtual std::optional<size_t> character_index_for_point(Point point) = 0;
};

}  // namespace ui
