#pragma once
// A text with styles laid over byte ranges: explicit runs, highlights over a base style, and
// clickable ranges that answer with the byte offset clicked. The element that shows it hit-tests
// through its TextLayout; the selection of a selectable text is the application's.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/src/text_measurer.h"

namespace ui {

struct ByteRange {
  size_t start = 0, end = 0;
  bool contains(size_t i) const { return i >= start && i < end; }
  bool empty() const { return end <= start; }
  bool operator==(const ByteRange&) const = default;
};

// Only the fields that are set change the style under the highlight.
struct HighlightStyle {
  std::optional<Rgba> color;
  std::optional<Rgba> background;
  std::optional<FontWeight> weight;
  std::optional<bool> italic;
  std::optional<bool> underline;
  std::optional<bool> strikethrough;
  std::optional<std::string> family;
  // Multiplies the colour's alpha (dimmed text).
  std::optional<float> fade;
};

class StyledText {
 public:
  StyledText() = default;
  explicit StyledText(std::string text) : text_(std::move(text)) {}

  const std::string& text() const { return text_; }

  // Runs that cover the text exactly; replaces the base style as the text's own styling.
  StyledText& with_runs(std::vector<TextRun> runs);
  // Highlights applied in order over the runs (or the base style); later ones win per field.
  StyledText& with_highlights(std::vector<std::pair<ByteRange, HighlightStyle>> highlights);
  // Ranges that report clicks; overlapping ranges report the first that holds the byte.
  StyledText& with_clickable(std::vector<ByteRange> ranges,
                             std::function<void(size_t range_index, size_t byte)> on_click);

  // The runs to shape, given the inherited style of the element.
  std::vector<TextRun> runs(const TextRun& base) const;

  const std::vector<ByteRange>& clickable_ranges() const { return clickable_; }
  std::optional<size_t> clickable_at(size_t byte) const;
  // Runs the click listener when `byte` lies in a clickable range; true when one did.
  bool click(size_t byte) const;

  // The byte offset of a point in the text as laid out (for selections and clicks).
  static size_t byte_at(const TextLayout& layout, Point point_in_layout);

 private:
  std::string text_;
  std::vector<TextRun> runs_;
  std::vector<std::pair<ByteRange, HighlightStyle>> highlights_;
  std::vector<ByteRange> clickable_;
  std::function<void(size_t, size_t)> on_click_;
};

}  // namespace ui
