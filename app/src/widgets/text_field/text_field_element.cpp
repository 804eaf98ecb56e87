#include "app/src/widgets/text_field/text_field_element.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "app/src/settings/theme.h"
#include "app/src/widgets/text_field/field_ops.h"
#include "app/src/widgets/text_field/field_shapes.h"
#include "ui/src/app.h"
#include "ui/src/element_input_handler.h"
#include "ui/src/paint.h"
#include "ui/src/text_measurer.h"
#include "ui/src/window.h"

namespace app {

namespace {

constexpr float kCaretWidth = 1.5f;
constexpr float kMinSelectionWidth = 4;
const ui::Rgba kLightPlaceholder = ui::rgb(0xa3a3a3);
const ui::Rgba kDarkPlaceholder = ui::rgb(0x6b6b6b);

ui::Quad solid(const ui::Bounds& b, ui::Rgba color) {
  ui::Quad q;
  q.bounds = b;
  q.background.color = color;
  return q;
}

}  // namespace

TextFieldColors text_field_colors(ui::App& app) {
  const Theme theme = theme_or_default(app, Appearance::Light);
  const ThemeColors& c = theme.colors;
  return {c.border_strong, c.surface_raised, c.accent, c.accent_soft,
          theme.dark ? kDarkPlaceholder : kLightPlaceholder};
}

// The display text and its style, captured at layout so that measure and prepaint shape the
// same thing.
struct TextFieldElement::Shaping {
  std::shared_ptr<const std::string> text;
  ui::TextRun run;
  float line_height = 0;
  ui::TextMeasurer* measurer = nullptr;
  std::shared_ptr<FieldShapeCache> kept;  // the field's, from one frame to the next
  size_t caret = 0;
  size_t budget = kFieldShapeBytesPerFrame;  // this frame's, for every width it is laid out at
  bool waiting = false;                      // pieces were left for the next frame

  std::shared_ptr<const ui::TextLayout> shape(std::string_view piece,
                                              std::optional<ui::Pixels> wrap) const {
    ui::TextRun r = run;
    r.length = piece.size();
    ui::TextRequest req;
    req.text = piece;
    req.runs = std::span<const ui::TextRun>(&r, 1);
    req.line_height = ui::px(line_height);
    req.wrap_width = wrap;
    return measurer->layout(req);
  }

  // One layout per logical line of the display text, a long line in pieces of its own (see
  // field_pieces). The field keeps them between frames, so an edit shapes only the pieces it
  // touched and a frame without one shapes nothing; a frame shapes no more than its budget.
  const std::vector<FieldLine>& shape_lines(std::optional<ui::Pixels> wrap) {
    FieldShapes& shapes = kept->at(run, line_height, wrap);
    waiting = reshape_field_lines(
                  shapes, text, [&](std::string_view piece) { return shape(piece, wrap); }, caret,
                  &budget) ||
              waiting;
    return shapes.lines;
  }

  float height_of(const std::vector<FieldLine>& lines) const {
    float rows = 0;
    for (const FieldLine& l : lines) rows += line_rows(l);
    return std::max(rows, 1.f) * line_height;
  }
};

ui::layout::NodeId TextFieldElement::request_layout(ui::Window& window, ui::App& app) {
  const TextField& field = field_.read(app);
  const ui::TextStyle& style = window.text_style();
  shaping_ = std::make_shared<Shaping>();
  Shaping& sh = *shaping_;
  sh.text = std::make_shared<const std::string>(display_text(field));
  sh.run = style.run(sh.text->size());
  sh.run.underline = sh.run.strikethrough = false;
  sh.run.background.reset();
  if (field.text.empty()) sh.run.color = text_field_colors(app).placeholder;
  sh.line_height = window.line_height().f();
  sh.measurer = &app.text_measurer();
  sh.kept = field.kept_shapes;
  sh.caret = field.text.empty() ? 0 : field.head();
  if (field.multiline) sh.kept->begin_frame();

  style_ = ui::LayoutStyle{};
  style_.width = ui::relative(1);
  if (!field.multiline) {
    style_.height = ui::Length(ui::px(sh.line_height));
    return window.layout_engine().add(&style_, {});
  }
  std::weak_ptr<Shaping> weak = shaping_;
  return window.layout_engine().add_measured(
      &style_, [weak](std::optional<ui::Pixels> kw, std::optional<ui::Pixels>,
                      std::optional<ui::Pixels> aw, std::optional<ui::Pixels>) {
        auto sh = weak.lock();
        if (!sh) return ui::Size{};
        std::optional<ui::Pixels> wrap = kw;
        if (!wrap && aw && std::isfinite(aw->f())) wrap = aw;
        return ui::Size{wrap.value_or(ui::px(0)), ui::px(sh->height_of(sh->shape_lines(wrap)))};
      });
}

void TextFieldElement::prepaint(const ui::Bounds& bounds, ui::Window& window, ui::App& app) {
  const TextField& field = field_.read(app);
  Shaping& sh = *shaping_;
  const float lh = sh.line_height;
  const ByteRange sel = field.selected_range;
  prepaint_ = TextFieldPrepaint{};

  if (field.multiline) {
    prepaint_.lines = sh.shape_lines(bounds.size.width);
    // The rest of a long text is shaped in the frames that follow.
    if (sh.waiting) window.request_animation_frame();
    auto pos = [&](size_t i) {
      if (field.text.empty()) return ui::Point{};
      return position_in_lines(prepaint_.lines, lh, i).value_or(ui::Point{});
    };
    const ui::Point s = pos(sel.start), e = pos(sel.end);
    const float width = bounds.size.width.f();
    auto quad = [&](float x0, float x1, float y) {
      prepaint_.selection_quads.push_back(
          {bounds.origin + ui::Point{ui::px(x0), ui::px(y)}, {ui::px(x1 - x0), ui::px(lh)}});
    };
    // A caret moved by an edit or a key is brought into the view of the box that scrolls the
    // field; between such moves the box keeps where the person scrolled it.
    const std::pair<size_t, size_t> now{field.head(), field.text.size()};
    if (field.layout.revealed != now) {
      // The head is one end of the selection, whose places were just found: finding it again
      // walks a long line's layout once more on every key.
      const ui::Point head = field.selection_reversed ? s : e;
      window.scroll_into_view(ui::Bounds{bounds.origin + head, {ui::px(kCaretWidth), ui::px(lh)}});
      // While pieces above it are still shaped, the caret moves down as they wrap: it is kept
      // in view until the text is laid out.
      if (!sh.waiting) prepaint_.revealed = now;
    }
    if (sel.empty()) {
      prepaint_.caret = ui::Bounds{bounds.origin + e, {ui::px(kCaretWidth), ui::px(lh)}};
    } else if (s.y == e.y) {
      quad(s.x.f(), std::max(e.x.f(), s.x.f() + kMinSelectionWidth), s.y.f());
    } else {
      quad(s.x.f(), std::max(width, s.x.f() + kMinSelectionWidth), s.y.f());
      for (float y = s.y.f() + lh; y < e.y.f(); y += lh)
        quad(0, std::max(width, kMinSelectionWidth), y);
      quad(0, std::max(e.x.f(), kMinSelectionWidth), e.y.f());
    }
    return;
  }

  prepaint_.line = sh.shape(*sh.text, std::nullopt);
  const ui::TextLayout& line = *prepaint_.line;
  auto x_of = [&](size_t o) { return line.point_for_index(display_offset(field, o)).x.f(); };
  float scroll = 0;
  if (!field.text.empty()) {
    const float old = field.layout.scroll_x;
    const float visible = std::max(bounds.size.width.f() - kCaretWidth, 0.f);
    const float head = x_of(field.head());
    float desired = head < old ? head : head > old + visible ? head - visible : old;
    desired = std::min(desired, std::max(line.size().width.f() - visible, 0.f));
    scroll = std::max(desired, 0.f);
  }
  prepaint_.scroll_x = scroll;
  const float origin_x = bounds.origin.x.f() - scroll;
  if (!sel.empty()) {
    const float x0 = origin_x + x_of(sel.start), x1 = origin_x + x_of(sel.end);
    prepaint_.selection_quad =
        ui::Bounds{{ui::px(x0), bounds.origin.y}, {ui::px(x1 - x0), bounds.size.height}};
  } else {
    const float x = field.text.empty() ? bounds.origin.x.f() : origin_x + x_of(sel.end);
    prepaint_.caret =
        ui::Bounds{{ui::px(x), bounds.origin.y}, {ui::px(kCaretWidth), bounds.size.height}};
  }
}

void TextFieldElement::paint(const ui::Bounds& bounds, ui::Window& window, ui::App& app) {
  const TextField& field = field_.read(app);
  ui::handle_entity_input(window, field.focus_handle, field_.downgrade(), bounds);
  const bool focused = field.focus_handle.is_focused(window);
  const bool multiline = field.multiline;
  const float lh = shaping_->line_height;

  if (window.painting()) {
    const TextFieldColors colors = text_field_colors(app);
    ui::Painter& p = window.painter();
    if (multiline) {
      for (const ui::Bounds& q : prepaint_.selection_quads) p.quad(solid(q, colors.selection));
      float top = 0;
      // Only what the enclosing scroll area shows is drawn: a long text costs its layout, not
      // the drawing of every row each frame.
      const std::optional<ui::Bounds> mask = window.content_mask();
      const float visible_top = mask ? (mask->origin.y - bounds.origin.y).f() : -INFINITY;
      const float visible_bottom =
          mask ? (mask->origin.y + mask->size.height - bounds.origin.y).f() : INFINITY;
      for (const FieldLine& l : prepaint_.lines) {
        const float bottom = top + line_rows(l) * lh;
        if (l.layout && bottom >= visible_top && top <= visible_bottom)
          p.text(*l.layout, {bounds.origin.x, bounds.origin.y + ui::px(top)});
        top = bottom;
        if (top > visible_bottom) break;
      }
      if (prepaint_.caret && focused) p.quad(solid(*prepaint_.caret, colors.caret));
    } else {
      p.push_clip(bounds, {});
      if (prepaint_.selection_quad) p.quad(solid(*prepaint_.selection_quad, colors.selection));
      p.text(*prepaint_.line, {bounds.origin.x - ui::px(prepaint_.scroll_x), bounds.origin.y});
      if (prepaint_.caret && focused) p.quad(solid(*prepaint_.caret, colors.caret));
      p.pop_clip();
    }
  }

  // What the geometry of the field reads until the next paint.
  field_.update(app, [&](TextField& f, ui::Context<TextField>&) {
    FieldLayout& cache = f.layout;
    cache.last_bounds = bounds;
    if (multiline) {
      // Nothing reads this frame's lines after its paint.
      cache.line_layouts = f.text.empty() ? std::vector<FieldLine>{} : std::move(prepaint_.lines);
      cache.line_height = lh;
      cache.scroll_x = 0;
      if (prepaint_.revealed) cache.revealed = prepaint_.revealed;
    } else {
      cache.single_line_layout = prepaint_.line;
      cache.scroll_x = prepaint_.scroll_x;
    }
  });
}

}  // namespace app
