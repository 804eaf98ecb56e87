#pragma once
// Shapes the renderer's tests build their scenes and lists from.

#include <fmt/format.h>

#include <cstddef>
#include <string>

#include "ui/src/scene.h"
#include "ui/src/text_system.h"
#include "ui/src/ui.h"

namespace uitest {
using namespace ui;

// A check mark drawn with round strokes, as the icon set's are.
constexpr const char* kCheck =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none" )"
    R"(stroke="currentColor" stroke-width="2.5" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<path d="M4 12l5 5L20 6"/></svg>)";

inline Bounds rect(float x, float y, float w, float h) { return {{px(x), px(y)}, {px(w), px(h)}}; }

inline Quad box(Bounds b, Rgba bg, float radius = 0, float border = 0, Rgba border_color = {}) {
  Quad q;
  q.bounds = b;
  q.background.color = bg;
  q.radii = Corners<Pixels>::all(px(radius));
  q.border_widths = Edges<Pixels>::all(px(border));
  q.border_color = border_color;
  return q;
}

// A line of text in the interface's face, `size` pixels high, its top-left at `at`.
inline void text_line(Scene& s, const std::string& line, float size, Rgba color, Point at) {
  s.text(*TextSystem::shared().layout(
             TextRequest{line, single_run(line, Font{"Segoe UI"}, px(size), color), px(18)}),
         at);
}

// Rows of three heights, each with a bar of its own width and its number.
inline Pixels list_row_height(std::size_t i) { return px(20 + float(i % 3) * 10); }

inline AnyElement list_row(std::size_t i) {
  return div()
      .id(fmt::format("row-{}", i))
      .h(list_row_height(i))
      .flex()
      .items_center()
      .gap(px(8))
      .px(px(8))
      .bg(i % 2 ? rgb(0xeef2f6) : white())
      .border_b_1()
      .border_color(rgb(0xd0d7de))
      .child(div().w(px(float(8 + (i % 7) * 10))).h(px(8)).rounded(px(4)).bg(rgb(0x0969da)))
      .child(div().text_color(rgb(0x1f2328)).child(text(fmt::format("Row {}", i))));
}

}  // namespace uitest
