#include "ui/src/text.h"

#include "ui/src/app.h"

#include <algorithm>
#include <array>

namespace ui {

struct Text::Shared {
  LayoutStyle layout_style;
  std::string text;
  TextRun run;
  Pixels line_height;
  bool wrap = true;
  TextOverflow overflow = TextOverflow::Ellipsis;
  std::optional<size_t> max_lines;
  TextMeasurer* measurer = nullptr;
  // The last few shapings by the width they wrap at: layout measures a text at the room it is
  // offered, unbounded and at the width it took, often more than once each, and asking the
  // measurer again builds and looks up a key that holds the whole text.
  struct Shaped {
    std::optional<Pixels> width;
    std::shared_ptr<const TextLayout> layout;
  };
  static constexpr size_t kKeptWidths = 4;
  std::array<Shaped, kKeptWidths> kept;
  size_t kept_count = 0, next_slot = 0;

  std::shared_ptr<const TextLayout> shape(std::optional<Pixels> offered) {
    // A text that neither wraps nor ends in "…" is laid out alike at every width, and so is one
    // cut with "…" wherever it fits whole.
    if (!wrap && (overflow != TextOverflow::Ellipsis || !offered)) return shape_at(std::nullopt);
    if (!wrap) {
      // Sums of float sizes may come out a hair short of the width the text was measured at.
      constexpr float kSlack = 0.5f;
      auto whole = shape_at(std::nullopt);
      if (whole->size().width.f() <= offered->f() + kSlack) return whole;
    }
    return shape_at(offered);
  }

  std::shared_ptr<const TextLayout> shape_at(std::optional<Pixels> width) {
    for (size_t i = 0; i < kept_count; ++i)
      if (kept[i].width == width) return kept[i].layout;
    TextRequest req;
    req.text = text;
    run.length = text.size();
    req.runs = std::span<const TextRun>(&run, 1);
    req.line_height = line_height;
    req.overflow = overflow;
    req.max_lines = max_lines;
    req.wrap_width = width;
    Shaped& slot = kept[next_slot];
    slot = {width, measurer->layout(req)};
    next_slot = (next_slot + 1) % kKeptWidths;
    kept_count = std::min(kept_count + 1, kKeptWidths);
    return slot.layout;
  }
};

layout::NodeId Text::request_layout(Window& window, App& app) {
  const TextStyle& style = window.text_style();
  shared_ = std::make_shared<Shared>();
  Shared& s = *shared_;
  s.text = text_;
  s.run = style.run(text_.size());
  s.line_height = style.line_height_px(window.rem_size());
  s.wrap = style.white_space == WhiteSpace::Normal;
  s.overflow = style.overflow;
  s.max_lines = s.wrap ? style.line_clamp : std::optional<size_t>(1);
  s.measurer = &app.text_measurer();
  std::weak_ptr<Shared> weak = shared_;
  return window.layout_engine().add_measured(
      &s.layout_style,
      [weak](std::optional<Pixels> kw, std::optional<Pixels> kh, std::optional<Pixels> aw,
             std::optional<Pixels>) {
        auto sh = weak.lock();
        std::optional<Pixels> width = kw ? kw : aw;
        Size size = sh->shape(width)->size();
        if (kw)
          size.width = *kw;
        else if (aw && size.width > *aw)
          size.width = *aw;
        if (kh) size.height = *kh;
        return size;
      },
      layout::HeightRoom::Ignored);
}

void Text::prepaint(const Bounds& bounds, Window&, App&) {
  shaped_ = shared_->shape(bounds.size.width);
}

void Text::paint(const Bounds& bounds, Window& window, App&) {
  if (shaped_ && window.painting()) window.painter().text(*shaped_, bounds.origin);
}

AnyElement::AnyElement(std::string text) : el_(std::make_unique<Text>(std::move(text))) {}

namespace {
const LayoutStyle kEmptyStyle = [] {
  LayoutStyle s;
  s.display = Display::None;
  return s;
}();
}  // namespace

layout::NodeId AnyElement::request_layout(Window& window, App& app) {
  if (!el_) return node_ = window.layout_engine().add(&kEmptyStyle, {});
  return node_ = el_->request_layout(window, app);
}

void AnyElement::prepaint_at(Point parent_origin, Window& window, App& app) {
  bounds_ = window.layout_engine().bounds(node_).offset(parent_origin);
  if (el_) el_->prepaint(bounds_, window, app);
}

void AnyElement::prepaint_with_origin(Point origin, Window& window, App& app) {
  bounds_ = window.layout_engine().bounds(node_);
  bounds_.origin = origin;
  if (el_) el_->prepaint(bounds_, window, app);
}

void AnyElement::paint(Window& window, App& app) {
  if (el_) el_->paint(bounds_, window, app);
}

}  // namespace ui
