#pragma once
// An input handler that only collects the text it is given, for tests of text input routing.
#include <optional>
#include <string>
#include <string_view>

#include "ui/src/input_handler.h"

namespace ui::testing {

struct TextRecorder final : InputHandler {
  std::string text;
  std::optional<std::string> text_for_range(Utf16Range) override { return text; }
  std::optional<Utf16Selection> selected_text_range() override { return Utf16Selection{}; }
  std::optional<Utf16Range> marked_text_range() override { return std::nullopt; }
  void unmark_text() override {}
  void replace_text_in_range(std::optional<Utf16Range>, std::string_view t) override { text += t; }
  void replace_and_mark_text_in_range(std::optional<Utf16Range>, std::string_view,
                                      std::optional<Utf16Range>) override {}
  std::optional<Bounds> bounds_for_range(Utf16Range) override { return std::nullopt; }
  std::optional<size_t> character_index_for_point(Point) override { return std::nullopt; }
};

}  // namespace ui::testing
