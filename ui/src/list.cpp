#include "ui/src/list.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

#include "ui/src/app.h"
#include "ui/src/kept_layout.h"
#include "ui/src/window.h"

namespace ui {

struct ListState::State {
  size_t count = 0;
  ListAlignment alignment = ListAlignment::Top;
  float overdraw = 0;
  std::vector<std::optional<float>> heights;
  ListOffset top;
  bool stick_end = false;  // keep the end in view (set by scroll_to past the end)
  // The items the last placement from the end placed, each with the part of a device pixel its
  // top stood on.
  std::vector<std::pair<size_t, float>> phases;
  float width = -1;
  float viewport = 0;
  Bounds bounds;
  std::vector<std::pair<size_t, Bounds>> placed;
  ListScrollHandler handler;

  // An item kept as it was rendered and laid out, in an engine of its own.
  struct KeptItem {
    uint64_t version = 0;
    uint64_t epoch = 0;
    float width = 0;
    TextStyle style;
    std::unique_ptr<layout::LayoutEngine> layout;
    std::unique_ptr<AnyElement> element;
    KeptLayoutReads reads;
    float height = 0;
    bool shown = false;       // in the frame being built
    uint64_t last_shown = 0;  // the list's frame that showed it last
  };
  // The items of the last frame, and the last few that left the view since (as many as the list
  // keeps away), so that an item scrolled back into view shows again without a render.
  std::vector<KeptItem> kept;
  uint64_t frame = 0;

  // Counts the changes to the heights (a height set to another value, items replaced), so that
  // the sums over every item are made once a change and not on each wheel step's calls.
  uint64_t heights_changed = 0;
  struct Sum {
    uint64_t changed = UINT64_MAX;
    size_t upto = 0;
    float value = 0;
  };
  mutable Sum estimated, above_top, all;
  void set_height(size_t i, float h) {
    if (heights[i] == h) return;
    heights[i] = h;
    ++heights_changed;
  }
  void replace_heights() { ++heights_changed; }

  float estimate() const {
    if (estimated.changed == heights_changed) return estimated.value;
    float sum = 0;
    size_t n = 0;
    for (auto& h : heights)
      if (h) {
        sum += *h;
        ++n;
      }
    estimated = {heights_changed, 0, n ? sum / float(n) : 0};
    return estimated.value;
  }
  // The heights of the items before `end`, an estimate for those not measured.
  float sum_before(size_t end, Sum& kept) const {
    if (kept.changed == heights_changed && kept.upto == end) return kept.value;
    float est = estimate(), y = 0;
    for (size_t i = 0; i < end && i < count; ++i) y += height(i, est);
    kept = {heights_changed, end, y};
    return y;
  }
  float height(size_t i, float est) const { return heights[i] ? *heights[i] : est; }
  // The items the viewport shows at the present scroll position, from the measured heights
  // (an estimate for the rest): a scroll reports where it went, not what the last frame showed.
  std::pair<size_t, size_t> visible_range() const {
    if (count == 0) return {0, 0};
    float est = estimate();
    if (stick_end) {
      size_t b = count;
      for (float y = 0; b > 0 && y < viewport;) y += height(--b, est);
      return {b, count};
    }
    size_t e = top.item_ix;
    for (float y = -top.offset_in_item.f(); e < count && y < viewport;) y += height(e++, est);
    return {top.item_ix, e};
  }
  void normalize() {
    if (count == 0) {
      top = {};
      return;
    }
    float est = estimate();
    if (top.item_ix >= count) {
      top.item_ix = count - 1;
      top.offset_in_item = px(0);
    }
    while (top.offset_in_item < px(0)) {
      if (top.item_ix == 0) {
        top.offset_in_item = px(0);
        break;
      }
      --top.item_ix;
      top.offset_in_item += px(height(top.item_ix, est));
    }
    while (top.item_ix + 1 < count && top.offset_in_item.f() >= height(top.item_ix, est) &&
           height(top.item_ix, est) > 0) {
      top.offset_in_item -= px(height(top.item_ix, est));
      ++top.item_ix;
    }
  }
};

ListState::ListState(size_t item_count, ListAlignment alignment, Pixels overdraw)
    : s_(std::make_shared<State>()) {
  s_->count = item_count;
  s_->alignment = alignment;
  s_->overdraw = overdraw.f();
  s_->heights.assign(item_count, std::nullopt);
  s_->replace_heights();
  s_->stick_end = alignment == ListAlignment::Bottom;
}

size_t ListState::item_count() const { return s_->count; }

void ListState::reset(size_t item_count) {
  s_->count = item_count;
  s_->heights.assign(item_count, std::nullopt);
  s_->replace_heights();
  s_->top = {};
  s_->stick_end = s_->alignment == ListAlignment::Bottom;
  s_->phases.clear();
}

void ListState::splice(size_t start, size_t old_end, size_t new_count) {
  start = std::min(start, s_->count);
  old_end = std::clamp(old_end, start, s_->count);
  auto& h = s_->heights;
  h.erase(h.begin() + long(start), h.begin() + long(old_end));
  h.insert(h.begin() + long(start), new_count, std::nullopt);
  s_->replace_heights();
  s_->count = h.size();
  std::erase_if(s_->phases, [&](const auto& p) { return p.first >= start && p.first < old_end; });
  for (auto& p : s_->phases)
    if (p.first >= old_end) p.first = p.first - (old_end - start) + new_count;
  ListOffset& t = s_->top;
  if (t.item_ix >= old_end)
    t.item_ix = t.item_ix - (old_end - start) + new_count;
  else if (t.item_ix >= start) {
    t.item_ix = start;
    t.offset_in_item = px(0);
  }
  s_->normalize();
}

void ListState::scroll_to(ListOffset offset) {
  if (offset.item_ix >= s_->count) {
    s_->stick_end = true;
    return;
  }
  s_->stick_end = false;
  s_->top = offset;
  s_->normalize();
}

void ListState::scroll_to_reveal_item(size_t index) {
  if (index >= s_->count) return;
  float est = s_->estimate();
  float y = 0;
  for (size_t i = 0; i < index; ++i) y += s_->height(i, est);
  float h = s_->height(index, est);
  float top = scroll_top().f();
  if (y < top)
    scroll_to({index, px(0)});
  else if (y + h > top + s_->viewport)
    scroll_by(px(y + h - (top + s_->viewport)));
}

void ListState::scroll_by(Pixels distance) {
  if (s_->count == 0 || distance == px(0)) return;
  if (s_->stick_end && distance > px(0)) return;
  s_->stick_end = false;
  s_->top.offset_in_item += distance;
  s_->normalize();
}

namespace {

void report_scroll(ListState::State& st, Pixels scroll_top, Window& window, App& app) {
  if (!st.handler) return;
  ListScrollEvent se;
  std::tie(se.visible_start, se.visible_end) = st.visible_range();
  se.is_scrolled = st.alignment == ListAlignment::Bottom ? !st.stick_end : scroll_top > ::ui::px(0);
  auto h = st.handler;
  h(se, window, app);
}

}  // namespace

void ListState::reveal_by(Pixels distance, Window& window) {
  if (s_->count == 0 || distance == px(0)) return;
  if (s_->stick_end && distance > px(0)) return;
  s_->stick_end = false;
  // Left for the next layout to resolve against the heights of the items it passes over, made
  // then, rather than against a guess at those not measured yet.
  s_->top.offset_in_item += distance;
  report_scroll(*s_, scroll_top(), window, window.app());
}

ListOffset ListState::logical_scroll_top() const { return s_->top; }
void ListState::set_scroll_handler(ListScrollHandler handler) { s_->handler = std::move(handler); }
Pixels ListState::viewport_height() const { return px(s_->viewport); }

Pixels ListState::total_height() const { return px(s_->sum_before(s_->count, s_->all)); }

Pixels ListState::scroll_top() const {
  return px(s_->sum_before(s_->top.item_ix, s_->above_top)) + s_->top.offset_in_item;
}

std::optional<Bounds> ListState::bounds_for_item(size_t index) const {
  for (auto& [i, b] : s_->placed)
    if (i == index) return b;
  return std::nullopt;
}

List::List(ListState state, ListItemRenderer render)
    : state_(std::move(state)), render_(std::move(render)) {}

List::Shown List::item(size_t i, Pixels width, Window& w, App& app) {
  ListState::State& s = *state_.state();
  const uint64_t version = version_ ? version_(i, app) : 0;
  if (version == 0) {
    auto& el = items_.emplace_back(std::make_unique<AnyElement>(render_(i, w, app)));
    layout::NodeId n = el->request_layout(w, app);
    s.set_height(i, w.layout_engine().compute_at_width(n, width).height.f());
    return {el.get(), nullptr};
  }
  auto k = std::find_if(s.kept.begin(), s.kept.end(),
                        [&](const auto& kept) { return kept.version == version && !kept.shown; });
  if (k != s.kept.end() && k->epoch == w.kept_layout_epoch() && k->width == width.f() &&
      k->style == inherited_ && k->reads.hold(w)) {
    k->shown = true;
    k->last_shown = s.frame;
    k->reads.repeat(w);
    s.set_height(i, k->height);
    return {k->element.get(), k->layout.get()};
  }
  if (k == s.kept.end()) k = s.kept.emplace(s.kept.end());
  ListState::State::KeptItem& made = *k;
  made = {};
  made.version = version;
  made.epoch = w.kept_layout_epoch();
  made.width = width.f();
  made.style = inherited_;
  made.layout = std::make_unique<layout::LayoutEngine>();
  made.layout->set_rem_size(w.layout_engine().rem_size());
  made.shown = true;
  made.last_shown = s.frame;
  layout::LayoutEngine* frame_layout = w.use_layout_engine(made.layout.get());
  // What asked for animation frames before stays asked; what asks while the item is made says
  // the item follows the clock.
  const bool animating = w.take_animation_request();
  {
    KeptLayoutRecording recording(made.reads);
    made.element = std::make_unique<AnyElement>(render_(i, w, app));
    layout::NodeId n = made.element->request_layout(w, app);
    made.height = made.layout->compute_at_width(n, width).height.f();
  }
  made.reads.animated = w.take_animation_request();
  if (animating || made.reads.animated) w.request_animation_frame();
  w.use_layout_engine(frame_layout);
  s.set_height(i, made.height);
  return {made.element.get(), made.layout.get()};
}

layout::NodeId List::request_layout(Window& window, App&) {
  inherited_ = window.text_style();
  return window.layout_engine().add(&style_.layout, {});
}

void List::prepaint(const Bounds& bounds, Window& w, App& app) {
  ListState::State& s = *state_.state();
  // The id names the list's box only; the items keep the paths they have without it.
  if (id_) {
    w.push_element_id(*id_);
    w.record_element_bounds(*id_, bounds);
    w.pop_element_id();
  }
  items_.clear();
  shown_.clear();
  s.placed.clear();
  for (auto& kept : s.kept) kept.shown = false;
  ++s.frame;
  if (bounds.size.width.f() != s.width) {
    s.heights.assign(s.count, std::nullopt);
    s.replace_heights();
    s.width = bounds.size.width.f();
  }
  s.viewport = bounds.size.height.f();
  s.bounds = bounds;
  if (s.count == 0) {
    s.kept.clear();
    return;
  }

  struct Placed {
    size_t ix;
    float y;
    Shown el;
  };
  std::vector<Placed> placed;
  // Each item is made once a frame, however many times the placing below asks for it.
  std::vector<std::pair<size_t, Shown>> made;
  auto measure = [&](size_t i) {
    for (const auto& [ix, shown] : made)
      if (ix == i) return shown;
    return made.emplace_back(i, item(i, bounds.size.width, w, app)).second;
  };
  const float vp = s.viewport, over = s.overdraw;
  w.push_resolved_text_style(inherited_);

  // Keeping the end in view: measure upwards from the last item until the viewport is full.
  if (s.stick_end) {
    float acc = 0;
    size_t i = s.count;
    while (i > 0 && acc < vp) {
      --i;
      Shown el = measure(i);
      acc += *s.heights[i];
      placed.push_back({i, 0, el});
    }
    // The item just above the view is made too, out of sight, so the keyboard can move on to it.
    std::optional<Placed> above;
    if (i > 0) {
      Shown el = measure(i - 1);
      above = Placed{i - 1, 0, el};
    }
    std::reverse(placed.begin(), placed.end());
    const bool from_end = acc > vp || s.alignment == ListAlignment::Bottom;
    float y = from_end ? vp - acc : 0;
    for (auto& p : placed) {
      p.y = y;
      y += *s.heights[p.ix];
    }
    // Placed from the end, the items move up by less than a device pixel so that the first of
    // them the last frame placed stands on the part of a pixel it stood on then (the first on a
    // whole pixel when none was): as the last item grows by a part of a pixel, the items above it
    // move by whole pixels, which a renderer keeping the last frame moves instead of painting
    // again. The end may stop short of the bottom by less than a pixel.
    const float scale = w.scale_factor();
    if (from_end && scale > 0 && !placed.empty()) {
      auto part = [scale](float at) { return at * scale - std::floor(at * scale); };
      float shift = -part(placed.front().y);
      for (const auto& p : placed) {
        auto was = std::find_if(s.phases.begin(), s.phases.end(),
                                [&](const auto& ph) { return ph.first == p.ix; });
        if (was == s.phases.end()) continue;
        shift = was->second - part(p.y);
        if (shift > 0) shift -= 1;
        break;
      }
      s.phases.clear();
      for (auto& p : placed) {
        p.y += shift / scale;
        s.phases.emplace_back(p.ix, part(p.y));
      }
    } else {
      s.phases.clear();
    }
    s.top = acc <= vp ? ListOffset{0, ::ui::px(0)}
                      : ListOffset{placed.front().ix, ::ui::px(-placed.front().y)};
    if (above) {
      above->y = placed.front().y - *s.heights[above->ix];
      placed.insert(placed.begin(), *above);
    }
  } else {
    // A scroll left unresolved moves over the items it reaches by their own heights.
    while (s.top.offset_in_item < ::ui::px(0) && s.top.item_ix > 0) {
      const size_t k = s.top.item_ix - 1;
      measure(k);
      s.top = {k, s.top.offset_in_item + ::ui::px(*s.heights[k])};
    }
    while (s.top.item_ix + 1 < s.count) {
      measure(s.top.item_ix);
      const float h = *s.heights[s.top.item_ix];
      if (h <= 0 || s.top.offset_in_item.f() < h) break;
      s.top = {s.top.item_ix + 1, s.top.offset_in_item - ::ui::px(h)};
    }
    s.normalize();
    float y = -s.top.offset_in_item.f();
    size_t i = s.top.item_ix;
    while (i < s.count && y < vp + over) {
      Shown el = measure(i);
      placed.push_back({i, y, el});
      y += *s.heights[i];
      ++i;
    }
    // The item just past the view is made too, out of sight, so the keyboard can move on to it.
    if (i < s.count && !placed.empty() && placed.back().y < vp) {
      Shown el = measure(i);
      placed.push_back({i, y, el});
      y += *s.heights[i];
      ++i;
    }
    // Scrolled past the end: slide back so the last item ends at the bottom.
    if (y < vp && (s.top.item_ix > 0 || s.top.offset_in_item > ::ui::px(0))) {
      float gap = vp - y;
      for (auto& p : placed) p.y += gap;
      while (!placed.empty() && placed.front().y > 0 && placed.front().ix > 0) {
        size_t k = placed.front().ix - 1;
        Shown el = measure(k);
        float ky = placed.front().y - *s.heights[k];
        placed.insert(placed.begin(), Placed{k, ky, el});
      }
      if (!placed.empty() && placed.front().y > 0) {
        float d = placed.front().y;
        for (auto& p : placed) p.y -= d;
      }
      for (auto& p : placed)
        if (p.y <= 0 && p.y + *s.heights[p.ix] > 0) {
          s.top = {p.ix, ::ui::px(-p.y)};
          break;
        }
      // A bottom-aligned list scrolled back to its end follows the end again.
      if (s.alignment == ListAlignment::Bottom) s.stick_end = true;
    }
    // The overdraw margin above; when it holds nothing out of sight, the item just above the
    // view, so the keyboard can move on to it.
    auto above = [&] {
      const Placed& front = placed.front();
      return front.y > -over || front.y + *s.heights[front.ix] > 0;
    };
    while (!placed.empty() && placed.front().ix > 0 && above()) {
      size_t k = placed.front().ix - 1;
      Shown el = measure(k);
      float ky = placed.front().y - *s.heights[k];
      placed.insert(placed.begin(), Placed{k, ky, el});
    }
    if (s.alignment == ListAlignment::Bottom && placed.size() == s.count) {
      float total = 0;
      for (auto& p : placed) total += *s.heights[p.ix];
      if (total < vp)
        for (auto& p : placed) p.y += vp - total;
    }
  }

  w.pop_text_style();
  painted_top_ = state_.scroll_top();
  w.push_content_mask(bounds);
  HitboxId hb = w.insert_hitbox(bounds, false);
  w.push_list_scroll_frame(state_, bounds, bounds.top() - painted_top_, state_.total_height());
  for (auto& p : placed) {
    Point origin = bounds.origin + Point{::ui::px(0), ::ui::px(p.y)};
    // An item past the view's edges is measured, so that a scroll knows its height, and
    // prepainted out of sight, so that the keyboard can reach it; it shows nothing, takes no
    // pointer and is not painted.
    const bool out_of_sight = p.y >= vp || p.y + *s.heights[p.ix] <= 0;
    layout::LayoutEngine* frame_layout = p.el.layout ? w.use_layout_engine(p.el.layout) : nullptr;
    if (out_of_sight) w.push_out_of_sight();
    p.el.element->prepaint_with_origin(origin, w, app);
    if (out_of_sight) w.pop_out_of_sight();
    if (frame_layout) w.use_layout_engine(frame_layout);
    s.placed.emplace_back(p.ix, p.el.element->bounds());
    if (!out_of_sight) shown_.push_back(p.el.element);
  }
  w.pop_scroll_frame();
  w.pop_content_mask();
  // Items out of view are let go but for the last few to leave; the frame's paint still reaches
  // the ones shown.
  if (kept_away_ == 0) {
    std::erase_if(s.kept, [](const auto& kept) { return !kept.shown; });
  } else {
    std::sort(s.kept.begin(), s.kept.end(), [](const auto& a, const auto& b) {
      return a.shown != b.shown ? a.shown : a.last_shown > b.last_shown;
    });
    const auto away =
        std::find_if(s.kept.begin(), s.kept.end(), [](const auto& k) { return !k.shown; });
    if (size_t(s.kept.end() - away) > kept_away_)
      s.kept.erase(away + std::ptrdiff_t(kept_away_), s.kept.end());
  }

  ListState handle = state_;
  w.on_mouse_event(
      [handle, hb](const MouseEvent& ev, DispatchPhase ph, Window& win, App& a) mutable {
        auto* e = std::get_if<ScrollWheelEvent>(&ev);
        if (!e || ph != DispatchPhase::Bubble || !win.hitbox_hovered(hb)) return;
        ListState::State& st = *handle.state();
        Pixels before = handle.scroll_top();
        bool was_end = st.stick_end;
        handle.scroll_by(-e->delta.pixels(win.line_height()).y);
        if (handle.scroll_top() == before && was_end == st.stick_end) return;
        a.stop_propagation();
        win.refresh_positions();
        report_scroll(st, handle.scroll_top(), win, a);
      });
}

void List::paint(const Bounds& bounds, Window& w, App& app) {
  // The items are a scrolled content: a renderer keeping the last frame moves their pixels.
  const ScrollLayer layer{reinterpret_cast<uintptr_t>(state_.state().get()),
                          {::ui::px(0), -painted_top_}};
  w.painter().push_scroll_clip(bounds, {}, layer);
  w.push_content_mask(bounds);
  for (AnyElement* el : shown_) el->paint(w, app);
  w.pop_content_mask();
  w.painter().pop_clip();
}

}  // namespace ui
