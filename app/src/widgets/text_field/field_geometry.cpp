// The geometric operations: visual rows, vertical moves and hit tests, all answered from the
// layout that the last paint stored. Before the first paint rows are logical lines.
#include <algorithm>

#include "app/src/widgets/text_field/field_ops.h"
#include "ui/src/text_measurer.h"

namespace app {

float line_rows(const FieldLine& l) {
  return float(std::max<size_t>(l.layout ? l.layout->lines().size() : 1, 1));
}

namespace {

struct LineAt {
  const FieldLine* line;
  size_t first;  // byte offset of the line's start in the text
  float top;     // from the top of the text
};

bool has_lines(const TextFieldState& s) {
  return s.multiline && !s.text.empty() && !s.layout.line_layouts.empty();
}

// The first line whose bottom is below y, else the last line.
LineAt line_holding_y(const TextFieldState& s, float y) {
  size_t first = 0;
  float top = 0;
  const auto& lines = s.layout.line_layouts;
  for (size_t i = 0; i < lines.size(); ++i) {
    const float bottom = top + line_rows(lines[i]) * s.layout.line_height;
    if (bottom > y || i + 1 == lines.size()) return {&lines[i], first, top};
    first += lines[i].len + (lines[i].continues ? 0 : 1);
    top = bottom;
  }
  return {nullptr, 0, 0};
}

float total_height(const TextFieldState& s) {
  float h = 0;
  for (const FieldLine& l : s.layout.line_layouts) h += line_rows(l) * s.layout.line_height;
  return h;
}

// The text offset nearest to (x, y) within `at`'s line, y measured from the text's top.
size_t nearest_in_line(const TextFieldState& s, const LineAt& at, float x, float y) {
  const float within = std::max(0.f, y - at.top);
  // A piece still waiting to be shaped is taken at its start.
  if (!at.line->layout) return std::min(at.first, s.text.size());
  const size_t idx = at.line->layout->index_for_point({ui::px(x), ui::px(within)});
  return std::min(at.first + std::min(idx, at.line->len), s.text.size());
}

// The y of the middle of p's row, from the top of the text.
std::optional<float> row_middle(const TextFieldState& s, size_t p) {
  auto pos = position_of_offset(s, p);
  if (!pos) return std::nullopt;
  return pos->y.f() + s.layout.line_height / 2;
}

size_t visual_row_edge(const TextFieldState& s, size_t p, float x) {
  p = std::min(p, s.text.size());
  if (!s.multiline) return x > 0 ? s.text.size() : 0;
  if (has_lines(s)) {
    if (auto y = row_middle(s, p)) return nearest_in_line(s, line_holding_y(s, *y), x, *y);
  }
  const ByteRange line = line_bounds_at(s.text, p);
  return x > 0 ? line.end : line.start;
}

}  // namespace

std::optional<ui::Point> position_in_lines(const std::vector<FieldLine>& lines, float line_height,
                                           size_t p) {
  size_t first = 0;
  float top = 0;
  for (const FieldLine& l : lines) {
    if (first + l.len >= p) {
      if (!l.layout) return std::nullopt;
      const ui::Point within = l.layout->point_for_index(p - first);
      return ui::Point{within.x, within.y + ui::px(top)};
    }
    first += l.len + (l.continues ? 0 : 1);
    top += line_rows(l) * line_height;
  }
  return std::nullopt;
}

std::optional<ui::Point> position_of_offset(const TextFieldState& s, size_t p) {
  return position_in_lines(s.layout.line_layouts, s.layout.line_height, p);
}

size_t visual_row_start(const TextFieldState& s, size_t p) { return visual_row_edge(s, p, 0); }

size_t visual_row_end(const TextFieldState& s, size_t p) { return visual_row_edge(s, p, 100000); }

EditResult move_vertically(TextFieldState& s, bool down, bool extend) {
  size_t t = down ? s.text.size() : 0;
  auto finish = [&](size_t target) {
    target = std::min(target, s.text.size());
    if (extend)
      select_to(s, target);
    else
      collapse_at(s, target);
    return EditResult::Repaint;
  };
  if (has_lines(s)) {
    const size_t origin = !extend && !s.selected_range.empty()
                              ? (down ? s.selected_range.end : s.selected_range.start)
                              : s.head();
    if (auto pos = position_of_offset(s, origin)) {
      const float x = s.preferred_x.value_or(pos->x.f());
      const float lh = s.layout.line_height;
      const float target_y = pos->y.f() + (down ? lh : -lh);
      if (target_y >= 0 && target_y < total_height(s)) {
        const float probe = target_y + lh / 2;
        t = nearest_in_line(s, line_holding_y(s, probe), x, probe);
      }
      finish(t);
      s.preferred_x = x;
      return EditResult::Repaint;
    }
  }
  s.preferred_x.reset();
  return finish(t);
}

std::optional<size_t> offset_at_position(const TextFieldState& s, ui::Point point) {
  if (s.text.empty()) return 0;
  if (!s.layout.last_bounds) return std::nullopt;
  const ui::Point rel = point - s.layout.last_bounds->origin;
  if (s.multiline) {
    if (s.layout.line_layouts.empty()) return std::nullopt;
    return nearest_in_line(s, line_holding_y(s, rel.y.f()), rel.x.f(), rel.y.f());
  }
  if (!s.layout.single_line_layout) return std::nullopt;
  const float x = rel.x.f() + s.layout.scroll_x;
  size_t d = s.layout.single_line_layout->index_for_point({ui::px(x), ui::px(0)});
  if (shows_bullets(s)) d = offset_of_char(s.text, d / 3);
  return std::min(d, s.text.size());
}

}  // namespace app
