/*
 * Shows a long column by rendering only the items that meet its bounds. request_layout saves the
 * text style, prepaint measures the first item, clamps the scroll offset and builds the visible
 * items, and paint draws what prepaint left in items_, so they must run in that order. Scroll
 * offsets run from 0 at the top down to minus the maximum.
 */
#include "ui/src/uniform_list.h"

#include <cmath>

#include "ui/src/app.h"

namespace ui {

layout::NodeId UniformList::request_layout(Window& window, App&) {
  // The rows take the text style the list itself sets (a font, a size) on top of the one it sits
  // in.
  window.push_text_style(style_.text);
  // Saved because prepaint lays the items out later, after this style has been popped.
  inherited_ = window.text_style();
  window.pop_text_style();
  return window.layout_engine().add(&style_.layout, {});
}

void UniformList::prepaint(const Bounds& bounds, Window& w, App& app) {
  items_.clear();
  const Pixels zero = ::ui::px(0);
  if (count_ == 0) {
    handle_.record_uniform(bounds, {zero, zero}, zero);
    return;
  }
  w.push_resolved_text_style(inherited_);
  auto lay = [&](AnyElement e) {
    auto el = std::make_unique<AnyElement>(std::move(e));
    layout::NodeId n = el->request_layout(w, app);
    Size s = w.layout_engine().compute_at_width(n, bounds.size.width);
    return std::pair{std::move(el), s.height};
  };
  // Item 0 is rendered just to be measured and then dropped; it is rendered again below when in
  // view.
  auto first = render_(0, 1, w, app);
  Pixels item_h = first.empty() ? zero : lay(std::move(first.front())).second;
  Pixels total = item_h * float(count_);
  Size max = {zero, ::ui::max(total - bounds.size.height, zero)};
  Point off = handle_.offset();
  off.x = zero;
  off.y = clamp(off.y, -max.height, zero);
  handle_.set_offset(off);
  handle_.record_uniform(bounds, max, item_h);
  size_t begin = 0, end = count_;
  if (item_h > zero) {
    // With items 20 high, an offset of -50 and a height of 100, begin is 2 and end is 8, so partly
    // shown items count. A zero item height skips this division and renders all items.
    begin = size_t(std::floor(-off.y / item_h));
    end = std::min(count_, size_t(std::ceil((-off.y + bounds.size.height) / item_h)));
  }
  auto els = render_(begin, end, w, app);
  w.pop_text_style();
  w.push_content_mask(bounds);
  HitboxId hb = w.insert_hitbox(bounds, false);
  w.push_resolved_text_style(inherited_);
  for (size_t k = 0; k < els.size(); ++k) {
    auto [el, h] = lay(std::move(els[k]));
    (void)h;
    // Placement uses the first item's height, whatever this item measured.
    Point origin = bounds.origin + Point{zero, item_h * float(begin + k) + off.y};
    el->prepaint_with_origin(origin, w, app);
    items_.push_back(std::move(el));
  }
  w.pop_text_style();
  w.pop_content_mask();
  ScrollHandle handle = handle_;
  w.on_mouse_event(
      [handle, hb](const MouseEvent& ev, DispatchPhase ph, Window& win, App& a) mutable {
        auto* e = std::get_if<ScrollWheelEvent>(&ev);
        if (!e || ph != DispatchPhase::Bubble || !win.hitbox_hovered(hb)) return;
        Point cur = handle.offset();
        Point next = cur;
        next.y = clamp(cur.y + e->delta.pixels(win.line_height()).y, -handle.max_offset().height,
                       ::ui::px(0));
        // At either end nothing moves, and the event is left to go on to other listeners.
        if (next == cur) return;
        handle.set_offset(next);
        a.stop_propagation();
        win.refresh();
      });
}

void UniformList::paint(const Bounds& bounds, Window& w, App& app) {
  w.painter().push_clip(bounds, {});
  w.push_content_mask(bounds);
  for (auto& el : items_) el->paint(w, app);
  w.pop_content_mask();
  w.painter().pop_clip();
}

}  // namespace ui
