/*
 * Lays out and paints a text whose selected part is highlighted, and records it as a region in the
 * selection registry on every paint. Layout gathers the runs, highlight included, into a state
 * shared with the measuring callback; prepaint picks the layout for the final width and inserts
 * the hitbox; paint draws that layout and records the region. The steps must run in this order, as
 * each uses what the one before it stored. Links add a mouse listener that works on its own copy
 * of the frame's geometry.
 */
#include "app/src/widgets/selectable_text/selectable_text.h"

#include "app/src/widgets/selectable_text/selection_registry.h"
#include "ui/src/app.h"
#include "ui/src/kept_layout.h"
#include "ui/src/paint.h"
#include "ui/src/window.h"

#include <algorithm>
#include <array>

namespace app {

namespace {

// The id and the text are shared, not copied, between the element, its region and its listener.
// The group is only a view, so its characters must outlive the element.
class SelectableText final : public ui::Element {
 public:
  SelectableText(std::shared_ptr<const std::string> id, std::string_view group,
                 std::shared_ptr<const std::string> text, TextRuns runs, ui::Rgba highlight,
                 TextLinks links, std::shared_ptr<const ShownEdits> edits)
      : id_(std::move(id)),
        group_(group),
        text_(std::move(text)),
        runs_(std::move(runs)),
        highlight_(highlight),
        links_(std::move(links)),
        edits_(std::move(edits)) {}

  ui::layout::NodeId request_layout(ui::Window& window, ui::App& app) override {
    const ui::TextStyle& style = window.text_style();
    const ui::TextRun base = style.run(text_->size());
    // A fresh state for each layout, so no shaped text from earlier runs or an earlier style can
    // be reused.
    shared_ = std::make_shared<Shared>();
    Shared& s = *shared_;
    s.text = text_;
    if (runs_) {
      s.runs = *runs_;
      // A run without a size or a font family takes the surrounding style's; its other fields stay
      // as given.
      for (ui::TextRun& run : s.runs) {
        if (run.font_size <= ui::px(0)) run.font_size = base.font_size;
        if (run.font.family.empty()) run.font.family = base.font.family;
      }
    } else {
      s.runs = {base};
    }
    // The selection moves without a notify: a kept text is laid out again when it covers more.
    const std::optional<ui::ByteRange> covered =
        ui::read_while_kept([&app, id = id_, length = text_->size()] {
          return covered_range(selection_registry(app), *id, length);
        });
    // This must come before any measuring: the shapes are cached by width alone, so a later change
    // to the runs would go unseen.
    if (covered) s.runs = highlight_runs(s.runs, *covered, highlight_);
    s.line_height = style.line_height_px(window.rem_size());
    s.wrap = style.white_space == ui::WhiteSpace::Normal;
    s.measurer = &app.text_measurer();
    // The callback holds the state weakly, so a node left in the layout engine does not keep the
    // text alive. The element has to live through the layout pass that measures it.
    std::weak_ptr<Shared> weak = shared_;
    return window.layout_engine().add_measured(
        &s.layout_style,
        [weak](std::optional<ui::Pixels> kw, std::optional<ui::Pixels> kh,
               std::optional<ui::Pixels> aw, std::optional<ui::Pixels>) {
          auto sh = weak.lock();
          // A known width wins over the available one; with neither, the text is shaped at its
          // natural width.
          std::optional<ui::Pixels> width = kw ? kw : aw;
          ui::Size size = sh->shape(width)->size();
          // A known width is reported as it is. Otherwise a wrapping text is capped at the room it
          // has: 230 wide with 200 available reports 200, while a text that does not wrap reports
          // 230.
          if (kw)
            size.width = *kw;
          else if (aw && size.width > *aw && sh->wrap)
            size.width = *aw;
          if (kh) size.height = *kh;
          return size;
        },
        ui::layout::HeightRoom::Ignored);
  }

  void prepaint(const ui::Bounds& bounds, ui::Window& window, ui::App&) override {
    // The final width may differ from those measured, so the layout is looked up again; a width
    // measured recently costs no new shaping.
    shaped_ = shared_->shape(bounds.size.width);
    window.push_element_id(*id_);
    window.record_element_bounds(*id_, bounds);
    window.pop_element_id();
    hitbox_ = window.insert_hitbox(bounds, false);
    bounds_ = bounds;
    // Comes last because the listener copies the layout, the hitbox and the bounds set above.
    if (!links_.ranges.empty()) listen_for_links(window);
  }

  void paint(const ui::Bounds& bounds, ui::Window& window, ui::App& app) override {
    if (shaped_ && window.painting()) window.painter().text(*shaped_, bounds.origin);
    // Recorded even when nothing is drawn, with the same layout and bounds that a drawn text would
    // have.
    SelectableRegion region{*id_, text_, hitbox_, bounds_, group_, shaped_, edits_};
    selection_registry(app).regions.push_back(std::move(region));
  }

 private:
  struct Shared {
    // Kept here rather than in the element because the layout engine is given its address, which
    // stays put when the element is moved.
    ui::LayoutStyle layout_style;
    std::shared_ptr<const std::string> text;
    std::vector<ui::TextRun> runs;
    ui::Pixels line_height;
    bool wrap = true;
    ui::TextMeasurer* measurer = nullptr;
    // The layouts of the last widths asked for: one layout of a row measures its texts at their
    // natural width and at the width they are given, again and again, and a look-up in the text
    // system copies the whole text and its runs into a key.
    struct Shaped {
      std::optional<ui::Pixels> width;
      std::shared_ptr<const ui::TextLayout> layout;
    };
    std::array<Shaped, 3> recent;
    // The slot to overwrite next: with three widths held, a fourth replaces the oldest.
    std::size_t next = 0;

    std::shared_ptr<const ui::TextLayout> shape(std::optional<ui::Pixels> width) {
      // Without wrapping every width lays out the same.
      if (!wrap) width.reset();
      // An empty slot also has no width, just as a text at its natural width has, so the layout
      // pointer is what tells them apart.
      for (const Shaped& s : recent)
        if (s.layout && s.width == width) return s.layout;
      ui::TextRequest req;
      req.text = *text;
      req.runs = runs;
      req.line_height = line_height;
      req.wrap_width = width;
      Shaped& slot = recent[next];
      next = (next + 1) % recent.size();
      slot = {width, measurer->layout(req)};
      return slot.layout;
    }
  };

  // A press on a link is remembered until the release: only a click that starts and ends on
  // the same link follows it, so a drag across links selects instead.
  void listen_for_links(ui::Window& window) {
    auto self = std::make_shared<LinkListener>(LinkListener{id_, hitbox_, *this});
    window.on_mouse_event([self](const ui::MouseEvent& ev, ui::DispatchPhase phase, ui::Window& w,
                                 ui::App& app) {
      if (phase != ui::DispatchPhase::Bubble) return;
      SelectionRegistry& r = selection_registry(app);
      if (const auto* down = std::get_if<ui::MouseDownEvent>(&ev)) {
        if (down->button != ui::MouseButton::Left || !w.hitbox_hovered(self->hitbox)) return;
        // The press is noted but not stopped, so it can still begin a selection.
        if (auto range = self->link_at(down->position)) r.link_press = LinkPress{*self->id, *range};
      } else if (const auto* up = std::get_if<ui::MouseUpEvent>(&ev)) {
        if (up->button != ui::MouseButton::Left || !r.link_press || r.link_press->id != *self->id)
          return;
        // The press is forgotten before the checks that follow, so a release outside the text or
        // on another link leaves nothing behind. Pressed on range 0 and released on range 1, no
        // link is followed.
        const std::size_t pressed = r.link_press->range;
        r.link_press.reset();
        if (!w.hitbox_hovered(self->hitbox)) return;
        if (auto range = self->link_at(up->position); range && *range == pressed)
          self->on_click(pressed, w, app);
      }
    });
  }

  // What the link listener keeps of this frame's element.
  struct LinkListener {
    std::shared_ptr<const std::string> id;
    ui::HitboxId hitbox;
    std::shared_ptr<const ui::TextLayout> layout;
    ui::Bounds bounds;
    std::vector<ui::ByteRange> ranges;
    std::function<void(std::size_t, ui::Window&, ui::App&)> on_click_fn;

    LinkListener(std::shared_ptr<const std::string> i, ui::HitboxId h, const SelectableText& t)
        : id(std::move(i)),
          hitbox(h),
          layout(t.shaped_),
          bounds(t.bounds_),
          ranges(t.links_.ranges),
          on_click_fn(t.links_.on_click) {}
    std::optional<std::size_t> link_at(ui::Point p) const {
      if (!layout) return std::nullopt;
      // The layout knows only its own coordinates: a pointer at x 110 over a text starting at x
      // 100 is looked up at 10. Where ranges overlap, the first that contains the byte wins.
      const std::size_t byte = ui::StyledText::byte_at(*layout, p - bounds.origin);
      for (std::size_t i = 0; i < ranges.size(); ++i)
        if (ranges[i].contains(byte)) return i;
      return std::nullopt;
    }
    void on_click(std::size_t i, ui::Window& w, ui::App& app) const {
      if (on_click_fn) on_click_fn(i, w, app);
    }
  };

  std::shared_ptr<const std::string> id_;
  std::string_view group_;
  std::shared_ptr<const std::string> text_;
  TextRuns runs_;
  ui::Rgba highlight_;
  TextLinks links_;
  std::shared_ptr<const ShownEdits> edits_;

  std::shared_ptr<Shared> shared_;
  std::shared_ptr<const ui::TextLayout> shaped_;
  ui::HitboxId hitbox_ = 0;
  ui::Bounds bounds_;
};

}  // namespace

// Cuts each run into the parts before, inside and after the range. Runs of 5 and 7 bytes with the
// range 3 to 8 give 3 plain, 2 and 3 highlighted, then 4 plain. The total length is unchanged, and
// empty pieces are dropped.
std::vector<ui::TextRun> highlight_runs(const std::vector<ui::TextRun>& runs, ui::ByteRange range,
                                        ui::Rgba highlight) {
  std::vector<ui::TextRun> out;
  std::size_t at = 0;
  for (const ui::TextRun& run : runs) {
    const std::size_t end = at + run.length;
    // Clamping to the run makes a range that misses it collapse to one of its ends, which leaves
    // the run whole and plain.
    const std::size_t cuts[] = {at, std::clamp(range.start, at, end),
                                std::clamp(range.end, at, end), end};
    for (int i = 0; i < 3; ++i) {
      if (cuts[i + 1] <= cuts[i]) continue;
      // The copy keeps the run's style; only the background is replaced, and only in the middle
      // piece.
      ui::TextRun piece = run;
      piece.length = cuts[i + 1] - cuts[i];
      if (i == 1) piece.background = highlight;
      out.push_back(piece);
    }
    at = end;
  }
  return out;
}

ui::AnyElement selectable_text_from_shared(std::shared_ptr<const std::string> id,
                                           std::string_view group,
                                           std::shared_ptr<const std::string> text, TextRuns runs,
                                           ui::Rgba highlight, TextLinks links,
                                           std::shared_ptr<const ShownEdits> edits) {
  return SelectableText(std::move(id), group, std::move(text), std::move(runs), highlight,
                        std::move(links), std::move(edits));
}

ui::AnyElement selectable_text_from_str(std::string id, std::string_view group, std::string text,
                                        TextRuns runs, ui::Rgba highlight) {
  return selectable_text_from_shared(std::make_shared<const std::string>(std::move(id)), group,
                                     std::make_shared<const std::string>(std::move(text)),
                                     std::move(runs), highlight);
}

ui::AnyElement selectable_text_from_shown(std::string id, std::string_view group, ShownText text,
                                          TextRuns runs, ui::Rgba highlight) {
  // No edits are passed on as null, so a reader of the region must expect a null pointer here.
  auto edits =
      text.edits.empty() ? nullptr : std::make_shared<const ShownEdits>(std::move(text.edits));
  return selectable_text_from_shared(std::make_shared<const std::string>(std::move(id)), group,
                                     std::make_shared<const std::string>(std::move(text.text)),
                                     std::move(runs), highlight, {}, std::move(edits));
}

}  // namespace app
