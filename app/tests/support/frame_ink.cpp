/*
 * Reports what a window drew inside an element, either from the pixels of a fresh capture or from
 * the paint operations already recorded.
 */
#include "app/tests/support/frame_ink.h"

#include <algorithm>
#include <cstdint>

namespace apptest {

std::optional<int> ink_right_edge(ui::headless::TestWindow& window, std::string_view element_id) {
  window.draw();
  const auto b = window.bounds(element_id);
  if (!b) return std::nullopt;
  const ui::CairoImage frame = window.capture();
  const int x0 = static_cast<int>(b->left().f()), y0 = static_cast<int>(b->top().f());
  const int x1 = std::min(static_cast<int>(b->right().f()), frame.width());
  const int y1 = std::min(static_cast<int>(b->bottom().f()), frame.height());
  const std::uint32_t first = frame.pixel(x0, y0);
  // Columns are scanned from the right, so the first differing pixel ends the search. With x0 at
  // 10 and the last such column at 29, the result is 19.
  for (int x = x1 - 1; x >= x0; --x)
    for (int y = y0; y < y1; ++y)
      if (frame.pixel(x, y) != first) return x - x0;
  return std::nullopt;
}

bool inked(ui::headless::TestWindow& window, std::string_view element_id) {
  return ink_right_edge(window, element_id).has_value();
}

std::vector<std::string> painted_texts(const ui::headless::TestWindow& window,
                                       std::string_view element_id) {
  std::optional<ui::Bounds> within;
  // An unknown id returns here, because an unset `within` means no filter below and would let
  // every text through.
  if (!element_id.empty() && !(within = window.bounds(element_id))) return {};
  std::vector<std::string> texts;
  for (const ui::headless::PaintOp& op : window.painted())
    if (op.kind == ui::headless::PaintOp::Text && (!within || within->contains(op.bounds.origin)))
      texts.push_back(op.text);
  return texts;
}

}  // namespace apptest
