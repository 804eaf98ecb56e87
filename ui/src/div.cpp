/*
 * Implements the general box element: its styling, input handlers, children, scrolling and
 * tooltip. Builder calls store handlers as closures, and prepaint replays them against the window
 * with that frame's bounds and hitbox. A new box goes through request_layout, prepaint and paint
 * in that order, and pushes its id around its children each time so that state kept between frames
 * is found again. Pointer-dependent styles that alter layout are settled in request_layout. Those
 * that only paint are rebuilt from a saved base in prepaint, and once more in paint if the hover
 * moved in between.
 */
#include "ui/src/div.h"

#include "ui/src/app.h"
#include "ui/src/paint.h"

namespace ui {

namespace {

// Decides whether request_layout pushes a text style for the children. A new field of
// TextStyleRefinement has to be listed here too, or a box that sets nothing else would not pass it
// on.
bool has_text_style(const TextStyleRefinement& r) {
  return r.family || r.size || r.size_rems || r.weight || r.italic || r.color || r.line_height ||
         r.white_space || r.overflow || r.line_clamp || r.underline || r.strikethrough ||
         r.background;
}

// Fractions are taken of the shorter side, and the result is capped at half of it so that opposite
// corners cannot overlap. For a 100 by 40 box the cap is 20: 30px becomes 20, and a fraction of
// 0.25 gives 10. Auto means square corners.
Pixels resolve_radius(const Length& l, const Size& s, Pixels rem) {
  Pixels limit = min(s.width, s.height) / 2;
  Pixels v = ::ui::px(0);
  switch (l.kind) {
    case Length::Px: v = px(l.value); break;
    case Length::Rem: v = rem * l.value; break;
    case Length::Fraction: v = min(s.width, s.height) * l.value; break;
    case Length::Auto: break;
  }
  return min(v, limit);
}

// Null when the event is of another type, so callers can test type and value in one step.
template <class E>
const E* as(const MouseEvent& ev) {
  return std::get_if<E>(&ev);
}

// A handler held once by the box and by the listeners each of its frames registers: a box kept
// across frames registers them again without copying what its handlers hold.
template <class F>
std::shared_ptr<const F> share(F fn) {
  return std::make_shared<const F>(std::move(fn));
}

// The properties that only paint reads.
void copy_paint_properties(Style& target, const Style& from) {
  target.background = from.background;
  target.border_color = from.border_color;
  target.opacity = from.opacity;
  target.shadows = from.shadows;
}

// Paint-only properties that a hover or active style may change without a new layout.
void apply_paint_refinement(Style& target, const StyleRefinement& r) {
  Style s;
  copy_paint_properties(s, target);
  s.cursor = target.cursor;
  r.apply(s);
  copy_paint_properties(target, s);
  target.cursor = s.cursor;
}

}  // namespace

Div&& Div::add_action(ActionTypeId type, DispatchPhase phase,
                      std::function<void(const Action&, Window&, App&)> fn) {
  // Stored until prepaint, which runs these closures after pushing the box's dispatch node, so the
  // listener is attached to that node.
  dispatch_.push_back([type, phase, fn = share(std::move(fn))](Window& w) {
    w.add_action_listener(type, phase, fn);
  });
  return std::move(*this);
}

Div&& Div::add_key(DispatchPhase phase, Handler<KeyDownEvent> fn) {
  dispatch_.push_back(
      [phase, fn = share(std::move(fn))](Window& w) { w.add_key_down_listener(phase, fn); });
  return std::move(*this);
}

Div&& Div::on_key_up(Handler<KeyUpEvent> fn) {
  dispatch_.push_back([fn = share(std::move(fn))](Window& w) {
    w.add_key_up_listener(
        [fn](const KeyUpEvent& e, DispatchPhase, Window& win, App& app) { (*fn)(e, win, app); });
  });
  return std::move(*this);
}

// The shape shared by the mouse builders: the outer closure runs in prepaint and receives that
// frame's hitbox, and the inner one is the window listener. The window passes every mouse event to
// it in both phases, so the listener itself filters by type, phase, button and hover.
Div&& Div::on_mouse_down(MouseButton button, Handler<MouseDownEvent> fn) {
  return add_mouse([button, fn = share(std::move(fn))](Window& w, const Bounds&, HitboxId hb) {
    w.on_mouse_event(
        [button, fn, hb](const MouseEvent& ev, DispatchPhase ph, Window& win, App& app) {
          auto* e = as<MouseDownEvent>(ev);
          if (e && ph == DispatchPhase::Bubble && e->button == button && win.hitbox_hovered(hb))
            (*fn)(*e, win, app);
        });
  });
}

Div&& Div::on_any_mouse_down(Handler<MouseDownEvent> fn) {
  return add_mouse([fn = share(std::move(fn))](Window& w, const Bounds&, HitboxId hb) {
    w.on_mouse_event([fn, hb](const MouseEvent& ev, DispatchPhase ph, Window& win, App& app) {
      auto* e = as<MouseDownEvent>(ev);
      if (e && ph == DispatchPhase::Bubble && win.hitbox_hovered(hb)) (*fn)(*e, win, app);
    });
  });
}

// Runs in the capture phase, ahead of the bubble handlers, so it sees a press even if an element
// inside would later stop its propagation.
Div&& Div::capture_any_mouse_down(Handler<MouseDownEvent> fn) {
  return add_mouse([fn = share(std::move(fn))](Window& w, const Bounds&, HitboxId hb) {
    w.on_mouse_event([fn, hb](const MouseEvent& ev, DispatchPhase ph, Window& win, App& app) {
      auto* e = as<MouseDownEvent>(ev);
      if (e && ph == DispatchPhase::Capture && win.hitbox_hovered(hb)) (*fn)(*e, win, app);
    });
  });
}

Div&& Div::on_mouse_up(MouseButton button, Handler<MouseUpEvent> fn) {
  return add_mouse([button, fn = share(std::move(fn))](Window& w, const Bounds&, HitboxId hb) {
    w.on_mouse_event(
        [button, fn, hb](const MouseEvent& ev, DispatchPhase ph, Window& win, App& app) {
          auto* e = as<MouseUpEvent>(ev);
          if (e && ph == DispatchPhase::Bubble && e->button == button && win.hitbox_hovered(hb))
            (*fn)(*e, win, app);
        });
  });
}

Div&& Div::capture_any_mouse_up(Handler<MouseUpEvent> fn) {
  return add_mouse([fn = share(std::move(fn))](Window& w, const Bounds&, HitboxId hb) {
    w.on_mouse_event([fn, hb](const MouseEvent& ev, DispatchPhase ph, Window& win, App& app) {
      auto* e = as<MouseUpEvent>(ev);
      if (e && ph == DispatchPhase::Capture && win.hitbox_hovered(hb)) (*fn)(*e, win, app);
    });
  });
}

// Listens in the capture phase so that a release elsewhere is noticed even when the element under
// the pointer stops the event while it bubbles.
Div&& Div::on_mouse_up_out(MouseButton button, Handler<MouseUpEvent> fn) {
  return add_mouse([button, fn = share(std::move(fn))](Window& w, const Bounds&, HitboxId hb) {
    w.on_mouse_event(
        [button, fn, hb](const MouseEvent& ev, DispatchPhase ph, Window& win, App& app) {
          auto* e = as<MouseUpEvent>(ev);
          if (e && ph == DispatchPhase::Capture && e->button == button && !win.hitbox_hovered(hb))
            (*fn)(*e, win, app);
        });
  });
}

// Tests the box's rectangle instead of its hitbox: a press on something drawn over the box, but
// within its bounds, does not count as outside.
Div&& Div::on_mouse_down_out(Handler<MouseDownEvent> fn) {
  return add_mouse([fn = share(std::move(fn))](Window& w, const Bounds& b, HitboxId) {
    w.on_mouse_event([fn, b](const MouseEvent& ev, DispatchPhase ph, Window& win, App& app) {
      auto* e = as<MouseDownEvent>(ev);
      if (e && ph == DispatchPhase::Capture && !b.contains(e->position)) (*fn)(*e, win, app);
    });
  });
}

Div&& Div::on_mouse_move(Handler<MouseMoveEvent> fn) {
  return add_mouse([fn = share(std::move(fn))](Window& w, const Bounds&, HitboxId hb) {
    w.on_mouse_event([fn, hb](const MouseEvent& ev, DispatchPhase ph, Window& win, App& app) {
      auto* e = as<MouseMoveEvent>(ev);
      if (e && ph == DispatchPhase::Bubble && win.hitbox_hovered(hb)) (*fn)(*e, win, app);
    });
  });
}

Div&& Div::on_scroll_wheel(Handler<ScrollWheelEvent> fn) {
  return add_mouse([fn = share(std::move(fn))](Window& w, const Bounds&, HitboxId hb) {
    w.on_mouse_event([fn, hb](const MouseEvent& ev, DispatchPhase ph, Window& win, App& app) {
      auto* e = as<ScrollWheelEvent>(ev);
      if (e && ph == DispatchPhase::Bubble && win.hitbox_hovered(hb)) (*fn)(*e, win, app);
    });
  });
}

Div&& Div::capture_scroll_wheel(Handler<ScrollWheelEvent> fn) {
  return add_mouse([fn = share(std::move(fn))](Window& w, const Bounds&, HitboxId hb) {
    w.on_mouse_event([fn, hb](const MouseEvent& ev, DispatchPhase ph, Window& win, App& app) {
      auto* e = as<ScrollWheelEvent>(ev);
      if (e && ph == DispatchPhase::Capture && win.hitbox_hovered(hb)) (*fn)(*e, win, app);
    });
  });
}

Div&& Div::on_drop(Handler<FileDropEvent> fn) {
  return add_mouse([fn = share(std::move(fn))](Window& w, const Bounds&, HitboxId hb) {
    w.on_mouse_event([fn, hb](const MouseEvent& ev, DispatchPhase ph, Window& win, App& app) {
      auto* e = as<FileDropEvent>(ev);
      if (e && ph == DispatchPhase::Bubble && win.hitbox_hovered(hb)) (*fn)(*e, win, app);
    });
  });
}

// Called for every drag event, also when the files are elsewhere, with the flag telling whether
// they are over the box. Both the end of a drag and a drop report false, so a handler that
// highlights the box can rely on being told to stop.
Div&& Div::on_file_drag(Handler<FileDragOver> fn) {
  return add_mouse([fn = share(std::move(fn))](Window& w, const Bounds&, HitboxId hb) {
    w.on_mouse_event([fn, hb](const MouseEvent& ev, DispatchPhase ph, Window& win, App& app) {
      if (ph != DispatchPhase::Bubble) return;
      if (as<FileDragEvent>(ev))
        (*fn)(FileDragOver{win.hitbox_hovered(hb)}, win, app);
      else if (as<FileDragEndEvent>(ev) || as<FileDropEvent>(ev))
        (*fn)(FileDragOver{false}, win, app);
    });
  });
}

namespace {
// The left press waiting for its release. It is kept in the window's element state because the box
// may be rebuilt between the two events.
struct ClickState {
  std::optional<MouseDownEvent> down;
};
struct HoverState {
  bool hovered = false;
};
// hovered follows the pointer at once, while visible turns true when the delay has passed. Both
// are needed to tell a tooltip still waiting from one on screen.
struct TooltipState {
  bool hovered = false;
  bool visible = false;
  Task timer;
};
constexpr Duration kTooltipDelay = std::chrono::milliseconds(500);
}  // namespace

Div&& Div::on_click(Handler<ClickEvent> fn) {
  return add_mouse([fn = share(std::move(fn))](Window& w, const Bounds&, HitboxId hb) {
    auto& slot = w.element_state<std::shared_ptr<ClickState>>("click");
    if (!slot) slot = std::make_shared<ClickState>();
    // The listener takes its own shared_ptr, so it does not depend on the reference into the
    // window's element state staying valid.
    auto state = slot;
    w.on_mouse_event([fn, hb, state](const MouseEvent& ev, DispatchPhase ph, Window& win,
                                     App& app) {
      if (auto* d = as<MouseDownEvent>(ev)) {
        if (ph == DispatchPhase::Bubble && d->button == MouseButton::Left && win.hitbox_hovered(hb))
          state->down = *d;
      } else if (auto* u = as<MouseUpEvent>(ev)) {
        // A release away from the box forgets the press during capture, before any bubble handler
        // can stop the event. Pressing inside, dragging out and releasing is therefore no click,
        // and a later release over the box cannot complete that old press.
        if (ph == DispatchPhase::Capture && !win.hitbox_hovered(hb)) state->down.reset();
        if (ph == DispatchPhase::Bubble && state->down && u->button == MouseButton::Left &&
            win.hitbox_hovered(hb)) {
          ClickEvent click{*state->down, *u};
          // Cleared before the handler runs, so the press is already used up whatever the handler
          // does.
          state->down.reset();
          (*fn)(click, win, app);
        }
      }
    });
  });
}

Div&& Div::on_hover(std::function<void(bool, Window&, App&)> fn) {
  return add_mouse([fn = share(std::move(fn))](Window& w, const Bounds&, HitboxId hb) {
    auto& slot = w.element_state<std::shared_ptr<HoverState>>("hover");
    if (!slot) slot = std::make_shared<HoverState>();
    auto state = slot;
    w.on_mouse_event(
        [fn, hb, state](const MouseEvent& ev, DispatchPhase ph, Window& win, App& app) {
          if (ph != DispatchPhase::Capture || !(as<MouseMoveEvent>(ev) || as<MouseExitEvent>(ev)))
            return;
          // An exit event always gives false, even if the hitbox was hovered last.
          bool now = as<MouseMoveEvent>(ev) && win.hitbox_hovered(hb);
          // Reports changes only: three moves inside the box followed by one outside call fn
          // twice, with true and then false.
          if (now == state->hovered) return;
          state->hovered = now;
          (*fn)(now, win, app);
        });
  });
}

Div&& Div::tooltip(std::function<AnyElement(Window&, App&)> build) {
  // Kept as a builder and called from prepaint while the tooltip is showing, so a box that is
  // never hovered does not build it.
  tooltip_ = std::move(build);
  return std::move(*this);
}

bool Div::scrolls() const {
  return style_.layout.overflow_x == Overflow::Scroll ||
         style_.layout.overflow_y == Overflow::Scroll;
}

// The result says whether the refinement reaches beyond paint, not whether it was applied. A hover
// that changes only the background returns false and leaves style_ alone; one that also changes
// padding returns true and is applied if on() holds. The cursor is not among the paint properties,
// so a style setting a new one counts as layout here.
template <class On>
bool Div::refine_for_pointer(const StyleRefinement& r, On on) {
  Style refined = style_;
  r.apply(refined);
  Style beyond_paint = refined;
  copy_paint_properties(beyond_paint, style_);
  // One that only paints is left to prepaint, which asks where the pointer is then.
  if (beyond_paint == style_) return false;
  if (on()) style_ = std::move(refined);
  // True even when the pointer is elsewhere, so the caller registers the dependency and a later
  // hover can bring a new layout.
  return true;
}

// Starts from the saved base each time, so a state that has ended leaves no trace. With a red
// base, blue hover and green active style, a pressed box is green, and it is red again once
// released with the pointer gone. Later refinements win: hover, then active, then group hover.
void Div::repaint_pointer_styles(Window& w) {
  // Only the paint properties (and an id-less hover's cursor) are read back from `s`, and a
  // refinement only sets what it names: it needs no copy of the rest of the style.
  Style s;
  s.background = paint_base_->background;
  s.border_color = paint_base_->border_color;
  s.opacity = paint_base_->opacity;
  s.shadows = paint_base_->shadows;
  // Only an id-less hover style sets the cursor at paint time; the others did at layout.
  if (!id_ && hover_) s.cursor = paint_base_->cursor;
  if (id_) {
    const std::string& path = w.element_path();
    if (hover_ && w.path_hovered(path)) hover_->apply(s);
    if (active_ && w.path_pressed(path)) active_->apply(s);
  }
  for (auto& [group, r] : group_hover_)
    if (w.group_hovered(group)) r.apply(s);
  // An id-less box has no path to ask the window about, so it uses the pointer test made in
  // prepaint.
  if (!id_ && hover_ && pointer_inside_) apply_paint_refinement(s, *hover_);
  copy_paint_properties(style_, s);
  if (!id_ && hover_) style_.cursor = s.cursor;
}

layout::NodeId Div::request_layout(Window& w, App& app) {
  // Saved before any pointer style is merged into style_, since the calls below may change these
  // very properties. A box without pointer styles has no base and skips the repaint step.
  if (hover_ || active_ || !group_hover_.empty())
    paint_base_ = PaintBase{style_.background, style_.border_color, style_.opacity, style_.shadows,
                            style_.cursor};
  if (id_) {
    w.push_element_id(*id_);
    const std::string& path = w.element_path();
    if (hover_ && refine_for_pointer(*hover_, [&] { return w.path_hovered(path); }))
      w.layout_depends_on_hovered_path(path);
    if (active_ && w.path_pressed(path)) active_->apply(style_);
  }
  for (auto& [group, r] : group_hover_)
    if (refine_for_pointer(r, [&] { return w.group_hovered(group); }))
      w.layout_depends_on_hovered_group(group);
  // Pushed before the children are laid out, because text inside them is measured with the
  // inherited style, and popped as soon as this box's node has been added.
  pushed_text_ = has_text_style(style_.text);
  if (pushed_text_) w.push_text_style(style_.text);
  layout::NodeId stack_ids[8];
  std::vector<layout::NodeId> heap_ids;
  std::span<const layout::NodeId> ids;
  // Up to eight child ids stay on the stack; a ninth child moves them all to the vector. ids views
  // whichever buffer was filled, and both outlive the add call below.
  if (children_.size() <= 8) {
    for (size_t i = 0; i < children_.size(); ++i)
      stack_ids[i] = children_[i].request_layout(w, app);
    ids = std::span<const layout::NodeId>(stack_ids, children_.size());
  } else {
    heap_ids.reserve(children_.size());
    for (auto& c : children_) heap_ids.push_back(c.request_layout(w, app));
    ids = heap_ids;
  }
  // Children come first because the node is built from their ids. node_ is kept for prepaint,
  // which asks the engine for the content size.
  node_ = w.layout_engine().add(&style_.layout, ids);
  if (pushed_text_) w.pop_text_style();
  if (id_) w.pop_element_id();
  return node_;
}

void Div::prepaint(const Bounds& bounds, Window& w, App& app) {
  if (id_) {
    // Comes ahead of the handler closures, some of which look up element state that belongs to
    // this box's id.
    w.push_element_id(*id_);
    w.record_element_bounds(*id_, bounds);
  }
  // Id-less hover styles follow the pointer within this frame, for paint properties only.
  if (!id_ && (hover_ || active_)) {
    // A point inside the bounds but outside the content mask is on a clipped part of the box and
    // does not count as hovering.
    auto mask = w.content_mask();
    pointer_inside_ =
        bounds.contains(w.mouse_position()) && (!mask || mask->contains(w.mouse_position()));
  }
  // The pointer styles that only paint start from the base in each prepaint, so a box kept
  // from an earlier frame paints the hover state of now, as a box made in this frame does.
  if (paint_base_) repaint_pointer_styles(w);
  const bool scroll = scrolls();
  // Every later use of hb depends on one of these conditions, so the -1 stand-by value is never
  // tested or registered. A new feature that uses the hitbox must be added to this list.
  const bool needs_hitbox = !mouse_.empty() || hover_ || active_ || style_.cursor || scroll ||
                            occlude_ || group_ || focus_ || tooltip_ || keep_focus_within_;
  HitboxId hb = needs_hitbox
                    ? w.insert_hitbox(bounds, occlude_, occlude_ && style_.background.visible())
                    : HitboxId(-1);
  if (needs_hitbox) {
    if (style_.cursor) w.set_cursor_style(hb, *style_.cursor);
    if (group_) w.register_group(*group_, hb);
  }
  const bool dispatch = key_context_ || focus_ || !dispatch_.empty() || keep_focus_within_;
  // Pushed before the listeners and popped after the children, so that the children's dispatch
  // nodes nest inside this one.
  if (dispatch) {
    w.push_dispatch_node();
    if (key_context_) w.set_key_context(*key_context_);
    if (focus_) w.set_focus(*focus_, hb);
    for (auto& reg : dispatch_) reg(w);
  }
  for (auto& reg : mouse_) reg(w, bounds, hb);
  if (focus_) {
    FocusHandle f = *focus_;
    // The deepest focusable element under a press takes the focus.
    w.on_mouse_event([f, hb](const MouseEvent& ev, DispatchPhase ph, Window& win, App&) {
      auto* e = as<MouseDownEvent>(ev);
      // prevent_default marks the press as taken. A focusable box further out checks the mark and
      // leaves the focus where it is.
      if (!e || ph != DispatchPhase::Bubble || !win.hitbox_hovered(hb) || win.default_prevented())
        return;
      win.focus(f);
      win.prevent_default();
    });
    w.reveal_if_newly_focused(f, bounds);
  }
  if (keep_focus_within_) {
    // Heard after the elements inside, before the focusable ones around.
    w.on_mouse_event([node = w.current_dispatch_node(), hb](const MouseEvent& ev, DispatchPhase ph,
                                                            Window& win, App&) {
      auto* e = as<MouseDownEvent>(ev);
      if (!e || ph != DispatchPhase::Bubble || !win.hitbox_hovered(hb) || win.default_prevented())
        return;
      // When the focus is already inside, a press on a bare part of this box is marked as taken,
      // so it stays there. If the focus is elsewhere, the press goes on to the boxes around.
      if (win.dispatch_node_holds_focus(node)) win.prevent_default();
    });
  }
  if (tooltip_) {
    auto& slot = w.element_state<std::shared_ptr<TooltipState>>("tooltip");
    if (!slot) slot = std::make_shared<TooltipState>();
    auto state = slot;
    // The timer may fire after the window has closed, so it carries the id and looks the window
    // up.
    WindowId wid = w.id();
    w.on_mouse_event([state, hb, wid](const MouseEvent& ev, DispatchPhase ph, Window& win, App& a) {
      if (ph != DispatchPhase::Capture) return;
      bool over = as<MouseMoveEvent>(ev) && win.hitbox_hovered(hb);
      // A press or a scroll dismisses the tooltip as leaving does; the next move over the box
      // starts the delay again. Events of other kinds return without touching the state.
      if (as<MouseDownEvent>(ev) || as<ScrollWheelEvent>(ev))
        over = false;
      else if (!as<MouseMoveEvent>(ev) && !as<MouseExitEvent>(ev))
        return;
      if (over && !state->hovered) {
        state->hovered = true;
        state->timer = a.timer(kTooltipDelay, [state, wid](App& app) {
          state->visible = true;
          if (Window* target = app.window(wid)) target->refresh();
        });
      } else if (!over && state->hovered) {
        state->hovered = false;
        state->timer = Task();
        // A redraw is needed only if the tooltip was on screen; one still waiting for its delay is
        // dropped silently.
        if (state->visible) win.refresh();
        state->visible = false;
      }
    });
    if (state->visible) {
      // Laid out on its own, then drawn above everything near the pointer.
      tooltip_element_ = std::make_unique<AnyElement>(tooltip_(w, app));
      // In the frame's engine: a kept box's own engine would grow by a tooltip each frame.
      layout::LayoutEngine* engine = w.use_layout_engine(&w.frame_layout_engine());
      layout::NodeId n = tooltip_element_->request_layout(w, app);
      Size vp = w.viewport_size();
      w.layout_engine().compute(n, vp);
      Size s = w.layout_engine().bounds(n).size;
      // Placed 20px below the pointer and kept within the viewport. In an 800px wide window, a
      // 200px tooltip with the pointer at x 700 is moved to 600. The inner max keeps the range
      // valid for a tooltip larger than the window, which is then pinned to the left or top edge.
      Point at = w.mouse_position() + Point{::ui::px(0), ::ui::px(20)};
      at.x = clamp(at.x, ::ui::px(0), ::ui::max(vp.width - s.width, ::ui::px(0)));
      at.y = clamp(at.y, ::ui::px(0), ::ui::max(vp.height - s.height, ::ui::px(0)));
      // The deferred draw receives a raw pointer, which is why the tooltip is held in a member and
      // not in a local.
      w.defer_draw(tooltip_element_.get(), at, 1 << 20);
      // Put back before the scrolling code below, which looks up node_ and the children's nodes in
      // the box's own engine.
      w.use_layout_engine(engine);
    }
  }

  const Edges<Pixels>& bw = style_.layout.border;
  Bounds padding_box = bounds.inset(bw);
  scroll_offset_ = {};
  std::optional<ScrollHandle> scrolls_y;
  if (scroll) {
    // The handle comes from the caller if one was given, else from state kept under the id. With
    // neither, a new handle is made in every prepaint, so the position does not carry over.
    ScrollHandle handle = scroll_ ? *scroll_ : ScrollHandle();
    if (!scroll_ && id_) {
      auto& kept = w.element_state<ScrollHandle>("scroll");
      handle = kept;
    }
    Size content = w.layout_engine().content_size(node_);
    // The furthest the content can move: 500px of content in a 200px padding box gives 300. An
    // axis that does not scroll is held at zero below.
    Size max = {::ui::max(content.width - padding_box.size.width, ::ui::px(0)),
                ::ui::max(content.height - padding_box.size.height, ::ui::px(0))};
    if (style_.layout.overflow_x != Overflow::Scroll) max.width = ::ui::px(0);
    if (style_.layout.overflow_y != Overflow::Scroll) max.height = ::ui::px(0);
    Point off = handle.offset();
    // Offsets run from -max to 0. They are clamped again in each prepaint because the content may
    // have shrunk: an offset of -300 becomes -100 when only 100px of travel remains.
    off.x = clamp(off.x, -max.width, ::ui::px(0));
    off.y = clamp(off.y, -max.height, ::ui::px(0));
    handle.set_offset(off);
    scroll_offset_ = off;
    if (style_.layout.overflow_y == Overflow::Scroll) scrolls_y = handle;
    // Child rectangles in window coordinates with the scroll applied, recorded in the handle
    // together with the viewport and the limits.
    std::vector<Bounds> kids;
    kids.reserve(children_.size());
    for (auto& c : children_)
      kids.push_back(w.layout_engine().bounds(c.node()).offset(bounds.origin + off));
    handle.record(padding_box, max, std::move(kids));
    w.on_mouse_event(
        [handle, hb](const MouseEvent& ev, DispatchPhase ph, Window& win, App& a) mutable {
          auto* e = as<ScrollWheelEvent>(ev);
          if (!e || ph != DispatchPhase::Bubble || !win.hitbox_hovered(hb)) return;
          // Converts the wheel delta to pixels, using the window's line height as the measure.
          Point d = e->delta.pixels(win.line_height());
          Point cur = handle.offset(), next = cur + d;
          Size m = handle.max_offset();
          next.x = clamp(next.x, -m.width, ::ui::px(0));
          next.y = clamp(next.y, -m.height, ::ui::px(0));
          if (next == cur) return;  // at the end: let an outer container take it
          handle.set_offset(next);
          // Reached only when the offset changed, so nested scroll areas do not move together on
          // one wheel event.
          a.stop_propagation();
          win.refresh();
        });
  }
  const bool clip = style_.layout.overflow_x != Overflow::Visible ||
                    style_.layout.overflow_y != Overflow::Visible;
  // Limits the children to the area inside the border, so that parts scrolled out of view do not
  // take the pointer. The pushes here are undone in reverse order after the children.
  if (clip) w.push_content_mask(padding_box);
  if (scrolls_y) w.push_scroll_frame(*scrolls_y, padding_box);
  // The offset is zero or negative, so scrolling shifts the children up and to the left.
  for (auto& c : children_) c.prepaint_at(bounds.origin + scroll_offset_, w, app);
  if (scrolls_y) w.pop_scroll_frame();
  if (clip) w.pop_content_mask();
  if (dispatch) w.pop_dispatch_node();
  if (id_) w.pop_element_id();
}

void Div::paint(const Bounds& bounds, Window& w, App& app) {
  // Both early returns come before the first push, so the stacks stay balanced. Neither the box
  // nor its children are painted.
  if (style_.layout.display == Display::None) return;
  if (!style_.visible) return;
  if (id_) w.push_element_id(*id_);
  // Hover can change between prepaint and paint, as hitboxes are registered along the way; this
  // brings the colours up to date without a new layout.
  if (paint_base_ && w.hover_moved_before_paint()) repaint_pointer_styles(w);
  Painter& p = w.painter();
  // A translucent box is drawn with its children as one layer, so overlapping parts fade together
  // instead of showing through each other.
  const bool layer = style_.opacity < 1;
  if (layer) p.push_layer(style_.opacity);
  Corners<Pixels> radii{resolve_radius(style_.radii.top_left, bounds.size, w.rem_size()),
                        resolve_radius(style_.radii.top_right, bounds.size, w.rem_size()),
                        resolve_radius(style_.radii.bottom_right, bounds.size, w.rem_size()),
                        resolve_radius(style_.radii.bottom_left, bounds.size, w.rem_size())};
  // Shadows go first so that the box's own background covers them.
  for (const BoxShadow& s : style_.shadows) p.shadow(bounds, radii, s);
  const Edges<Pixels>& bw = style_.layout.border;
  bool border = bw.top > ::ui::px(0) || bw.right > ::ui::px(0) || bw.bottom > ::ui::px(0) ||
                bw.left > ::ui::px(0);
  // A quad that would show nothing is skipped: it takes a visible background, or a border with
  // both width and colour.
  if (style_.background.visible() || (border && !style_.border_color.transparent()))
    p.quad(Quad{bounds, style_.background, bw, style_.border_color, style_.border_style, radii});
  const bool clip = style_.layout.overflow_x != Overflow::Visible ||
                    style_.layout.overflow_y != Overflow::Visible;
  if (clip) {
    // Clips to the inside of the border, after the border itself was drawn, so that children
    // cannot paint over it.
    p.push_clip(bounds.inset(bw), radii);
    w.push_content_mask(bounds.inset(bw));  // for hitboxes that paint hooks insert
  }
  for (auto& c : children_) c.paint(w, app);
  if (clip) {
    w.pop_content_mask();
    p.pop_clip();
  }
  if (layer) p.pop_layer();
  if (id_) w.pop_element_id();
}

}  // namespace ui
