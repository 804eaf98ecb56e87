// Building a frame: render, layout, prepaint and paint, and what elements record while it is
// built (ids, bounds, hitboxes, dispatch nodes, listeners, deferred draws).
#include "ui/src/window.h"

#include <algorithm>
#include <utility>

#include "ui/src/app.h"
#include "ui/src/list.h"
#include "ui/src/paint.h"

namespace ui {

// Builds a whole frame into next_ while frame_ stays readable, then swaps the two. The order is
// fixed: layout needs the rendered tree, prepaint needs computed layout and records hitboxes and
// dispatch nodes, and paint needs the hover state drawn from those hitboxes. A call made during
// dispatch only requests a later draw, since building now would replace the frame being dispatched
// on. A nested call while drawing does nothing.
void Window::draw() {
  if (dispatching_ > 0) {
    refresh();
    return;
  }
  if (drawing_ || !root_) return;
  drawing_ = true;
  // Cleared before rendering and not again afterwards, so a redraw asked for while the frame is
  // being built is not lost.
  dirty_ = false;
  input_since_draw_ = false;
  last_draw_ = app_.now();
  animation_requested_ = false;
  Window* before = app_.active_window();
  app_.set_active_window(this);
  app_.begin_update();

  next_.clear();
  ++state_frame_;
  layout_.clear();
  layout_now_ = &layout_;
  text_styles_.assign(1, base_text_style_);
  path_.clear();
  path_hash_ = kEmptyPathHash;
  path_marks_.clear();
  masks_.clear();
  scroll_frames_.clear();
  scroll_frames_pushed_ = 0;
  out_of_sight_ = 0;
  dispatch_stack_.clear();
  deferred_.clear();

  AnyElement root = root_->render(*this, app_);
  // The root render may set the base text style and the rem size for this very frame.
  text_styles_.assign(1, base_text_style_);
  layout_.set_rem_size(rem_size_);
  layout::NodeId node = root.request_layout(*this, app_);
  layout_.compute(node, viewport_size());

  // Node 0 is the root of the dispatch tree. Recorders such as set_focus and defer_draw read
  // dispatch_stack_.back() unchecked, so they may only run from here on, not while layout is
  // requested.
  next_.nodes.push_back(DispatchNode{});
  dispatch_stack_.push_back(0);
  root.prepaint_at(Point{}, *this, app_);
  // Deferred elements prepaint after the rest, lowest priority first.
  std::stable_sort(deferred_.begin(), deferred_.end(), [](const Deferred& a, const Deferred& b) {
    return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
  });
  // The size is read on each pass because a deferred element may defer others while it prepaints.
  // Those are appended after the sort, so they come after everything already queued, whatever
  // their priority.
  for (size_t i = 0; i < deferred_.size(); ++i) {
    // A copy, since a nested defer_draw can reallocate deferred_ and leave a reference dangling.
    Deferred d = deferred_[i];
    std::string saved_path = path_;
    const size_t saved_hash = path_hash_;
    path_ = d.path;
    path_hash_ = d.path_hash;
    auto saved_stack = dispatch_stack_;
    auto saved_masks = masks_;
    masks_.clear();
    // A deferred element floats above the boxes it was made in, and they do not scroll it.
    auto saved_scrolls = std::exchange(scroll_frames_, {});
    // The element's nodes hang under the node that was open when it was deferred, so the dispatch
    // tree follows where it was made and not where it floats.
    dispatch_stack_.assign(1, d.dispatch_parent);
    layout::LayoutEngine* engine = use_layout_engine(d.layout);
    d.element->prepaint_with_origin(d.origin, *this, app_);
    use_layout_engine(engine);
    dispatch_stack_ = saved_stack;
    masks_ = saved_masks;
    scroll_frames_ = std::move(saved_scrolls);
    path_ = saved_path;
    path_hash_ = saved_hash;
  }

  // Runs once the deferred elements have added their hitboxes too, and before any style is
  // painted. When it takes over the new hover sets, recompute_hover() below finds them unchanged
  // and asks for no second draw.
  hover_moved_before_paint_ = settle_hover_before_paint();
  painter_ = &platform_->begin_paint();
  masks_.clear();
  root.paint(*this, app_);
  for (const Deferred& d : deferred_) {
    std::string saved_path = path_;
    const size_t saved_hash = path_hash_;
    path_ = d.path;
    path_hash_ = d.path_hash;
    masks_.clear();
    d.element->paint(*this, app_);
    path_ = saved_path;
    path_hash_ = saved_hash;
  }
  platform_->end_paint();
  painter_ = nullptr;
  hover_moved_before_paint_ = false;

  std::swap(frame_, next_);
  // After the swap next_ holds the previous frame, which is handed over here before the clear
  // empties it.
  keep_focus_drawn(next_);
  next_.clear();
  // Drops every element state whose stamp is not this build's number, so state does not outlive a
  // frame that left it unstamped.
  std::erase_if(states_, [this](const auto& state) { return state.second.frame != state_frame_; });
  deferred_.clear();
  ++frame_count_;
  recompute_hover();
  drawing_ = false;
  app_.end_update();
  app_.set_active_window(before);
  // On a virtual clock the next animation frame waits for the clock to move (the harness
  // draws animating windows once per advance); drawing again at the same instant would
  // only repeat this frame.
  // Whatever follows the clock asked for the frame and is rendered again in it.
  if (animation_requested_ && !app_.platform().virtual_clock()) refresh_positions();
  // The list is emptied before the calls, so a callback that registers another one has it run
  // after the next frame and not in this loop.
  for (auto& fn : std::exchange(next_frame_callbacks_, {})) fn(*this, app_);
}

// With an interval of 16 ms and a last draw 10 ms ago a frame is not due, unless input has come
// since, nothing has been drawn yet, or the interval is zero or less.
bool Window::frame_due(Instant now, Duration interval) const {
  return interval <= Duration::zero() || input_since_draw_ || frame_count_ == 0 ||
         now - last_draw_ >= interval;
}

void Window::push_text_style(const TextStyleRefinement& r) {
  TextStyle s = text_styles_.back();
  s.refine(r, rem_size_);
  text_styles_.push_back(std::move(s));
}

void Window::push_element_id(const std::string& id) {
  // The hash cannot be run backwards cheaply, so the length and hash from before the push are kept
  // for pop_element_id(). Entering "a" and then "b" gives "a/b", and popping cuts it back to one
  // byte with the hash of "a".
  path_marks_.push_back({path_.size(), path_hash_});
  if (!path_.empty()) {
    path_ += '/';
    path_hash_ = extend_path_hash(path_hash_, "/");
  }
  path_ += id;
  path_hash_ = extend_path_hash(path_hash_, id);
}

void Window::pop_element_id() {
  path_.resize(path_marks_.back().size);
  path_hash_ = path_marks_.back().hash;
  path_marks_.pop_back();
}

void Window::record_element_bounds(const std::string& leaf_id, const Bounds& b) {
  if (out_of_sight_ > 0) return;
  next_.bounds_by_path.record(PathKey{path_, path_hash_}, b);
  next_.bounds_by_id.record(leaf_id, b);
}

// The id is the box's index, so boxes must only be appended during a frame; a higher id lies on
// top. The box is cut to the visible clip first, so a part scrolled out of view does not catch the
// pointer.
HitboxId Window::insert_hitbox(const Bounds& bounds, bool occlude, bool covers) {
  Bounds b = masks_.empty() ? bounds : bounds.intersect(masks_.back().shown);
  std::vector<Hitbox>& boxes = next_.hitboxes;
  // Consecutive boxes with the same path share one stretch of hitbox_paths: two boxes under "a/b"
  // store three bytes once. Only the last box is compared, so a path that comes back later is
  // stored again.
  if (boxes.empty() || next_.path_of(boxes.back()) != path_) {
    boxes.push_back(
        Hitbox{b, occlude, covers, uint32_t(next_.hitbox_paths.size()), uint32_t(path_.size())});
    next_.hitbox_paths += path_;
  } else {
    boxes.push_back(Hitbox{b, occlude, covers, boxes.back().path_at, boxes.back().path_size});
  }
  return HitboxId(next_.hitboxes.size() - 1);
}

void Window::set_cursor_style(HitboxId hitbox, CursorStyle style) {
  next_.cursors.emplace_back(hitbox, style);
}

void Window::register_group(const std::string& group, HitboxId hitbox) {
  next_.groups[group].push_back(hitbox);
}

void Window::push_content_mask(const Bounds& mask) {
  // Keeps both the clip combined with all outer ones, for cutting hitboxes, and the mask alone,
  // which within_scroll_reach() needs because the combined one only holds at the current scroll
  // position.
  masks_.push_back(Mask{masks_.empty() ? mask : mask.intersect(masks_.back().shown), mask});
}

void Window::push_scroll_frame(const ScrollHandle& handle, const Bounds& viewport) {
  // The offset is zero or negative. A viewport 100 high at 20, scrolled by -30 of at most 200, has
  // content from -10 to 290. The mask count noted with the frame tells clips inside the box from
  // those around it.
  const Pixels top = viewport.top() + handle.offset().y;
  scroll_frames_.push_back(ScrollFrame{handle, nullptr, viewport, top,
                                       top + viewport.size.height + handle.max_offset().height,
                                       masks_.size(), ++scroll_frames_pushed_});
}

void Window::push_list_scroll_frame(ListState& list, const Bounds& viewport, Pixels top,
                                    Pixels height) {
  scroll_frames_.push_back(ScrollFrame{std::nullopt, &list, viewport, top, top + height,
                                       masks_.size(), ++scroll_frames_pushed_});
}

std::optional<Window::ScrollBox> Window::outermost_scroll_box() const {
  if (scroll_frames_.empty()) return std::nullopt;
  // The serial counts pushes over the whole frame, so two boxes with equal viewports can still be
  // told apart.
  return ScrollBox{scroll_frames_.front().serial, scroll_frames_.front().viewport};
}

void Window::scroll_into_view(const Bounds& rect) {
  // The innermost box that scrolls by its handle (a caret in its field's box).
  for (size_t i = scroll_frames_.size(); i-- > 0;)
    if (scroll_frames_[i].handle) return scroll_boxes_into_view(rect, i, i + 1);
}

// Works from the innermost box outwards, over indexes outermost up to but not including
// innermost_end. With a view of 0 to 100, content of 0 to 300 and a rect at 130 to 150, move is
// -50 and the rect ends at 80 to 100, which the next box must then show. A rect taller than the
// view gets its top aligned, as the top test comes last.
void Window::scroll_boxes_into_view(const Bounds& rect, size_t outermost, size_t innermost_end) {
  Bounds r = rect;
  bool moved = false;
  for (size_t i = innermost_end; i-- > outermost;) {
    ScrollFrame& f = scroll_frames_[i];
    const Bounds& view = f.viewport;
    Pixels move = px(0);
    if (r.bottom() > view.bottom()) move = view.bottom() - r.bottom();
    if (r.top() + move < view.top()) move = view.top() - r.top();
    // No further than the content reaches at either end.
    move = min(move, max(view.top() - f.content_top, px(0)));
    move = max(move, min(view.bottom() - f.content_bottom, px(0)));
    if (move != px(0)) {
      if (f.handle) {
        Point off = f.handle->offset();
        off.y = clamp(off.y + move, -f.handle->max_offset().height, px(0));
        // What the handle or list really moved replaces what was asked, so the outer boxes work
        // from where the rect ended up.
        move = off.y - f.handle->offset().y;
        f.handle->set_offset(off);
      } else if (f.list) {
        const Pixels before = f.list->scroll_top();
        f.list->reveal_by(-move, *this);
        move = before - f.list->scroll_top();
      }
      moved = moved || move != px(0);
    }
    // What the outer boxes must show of it lies within this one's viewport.
    r = r.offset({px(0), move}).intersect(view);
    // If no part of the rect lies in this view, the outer boxes are asked to show the whole view
    // instead.
    if (r.size.height <= px(0)) r = view;
  }
  if (moved) refresh_positions();
}

// Tells whether some scrolling could bring the rect on screen. In a view of 0 to 100 over content
// of 0 to 300, a rect at 250 to 270 passes although it is hidden now, provided the clips and outer
// boxes allow it.
bool Window::within_scroll_reach(const Bounds& rect) const {
  Bounds r = rect;
  size_t inner_end = masks_.size();
  for (size_t i = scroll_frames_.size(); i-- > 0;) {
    const ScrollFrame& f = scroll_frames_[i];
    // The clips inside the box move with what it scrolls: one that hides the element hides it
    // wherever the box is scrolled to.
    for (size_t m = f.masks; m < inner_end; ++m)
      if (!r.intersects(masks_[m].own)) return false;
    const Bounds& view = f.viewport;
    if (r.right() <= view.left() || r.left() >= view.right() || r.bottom() <= f.content_top ||
        r.top() >= f.content_bottom)
      return false;
    // Scrolled to it, it shows in this box's viewport; the boxes around must reach that.
    r = view;
    inner_end = f.masks;
  }
  for (size_t m = 0; m < inner_end; ++m)
    if (!r.intersects(masks_[m].own)) return false;
  return r.intersects(Bounds{Point{}, viewport_size()});
}

void Window::reveal_if_newly_focused(const FocusHandle& handle, const Bounds& bounds) {
  if (!focus_unrevealed_ || !focused_ || *focused_ != handle) return;
  // Cleared at the first match, so later frames do not pull the view back when the user scrolls
  // away from the focused element.
  focus_unrevealed_ = false;
  // With room around it for what marks the focus (a ring outside its edges).
  constexpr Pixels kMargin = px(4);
  scroll_boxes_into_view(bounds.dilate(kMargin), 0, scroll_frames_.size());
}

void Window::push_dispatch_node() {
  DispatchNode n;
  n.parent = dispatch_stack_.empty() ? -1 : dispatch_stack_.back();
  next_.nodes.push_back(std::move(n));
  dispatch_stack_.push_back(int(next_.nodes.size() - 1));
}

void Window::pop_dispatch_node() { dispatch_stack_.pop_back(); }

void Window::set_key_context(KeyContext ctx) {
  next_.nodes[size_t(dispatch_stack_.back())].context = std::move(ctx);
}

void Window::set_focus(const FocusHandle& handle, HitboxId hitbox) {
  int n = dispatch_stack_.back();
  next_.nodes[size_t(n)].focus = handle.id();
  next_.focus_nodes.push_back(Frame::FocusNode{handle, n, hitbox});
}

void Window::add_action_listener(ActionTypeId type, DispatchPhase phase, ActionListener fn) {
  add_action_listener(type, phase, std::make_shared<const ActionListener>(std::move(fn)));
}

void Window::add_key_down_listener(DispatchPhase phase, KeyDownListener fn) {
  add_key_down_listener(phase, std::make_shared<const KeyDownListener>(std::move(fn)));
}

void Window::add_action_listener(ActionTypeId type, DispatchPhase phase,
                                 std::shared_ptr<const ActionListener> fn) {
  next_.nodes[size_t(dispatch_stack_.back())].actions.push_back({type, phase, std::move(fn)});
}

void Window::add_key_down_listener(DispatchPhase phase, std::shared_ptr<const KeyDownListener> fn) {
  next_.nodes[size_t(dispatch_stack_.back())].key_down.push_back({phase, std::move(fn)});
}

void Window::add_key_up_listener(KeyUpListener fn) {
  next_.nodes[size_t(dispatch_stack_.back())].key_up.push_back(std::move(fn));
}

void Window::handle_input(const FocusHandle& handle, std::shared_ptr<InputHandler> handler,
                          const Bounds& bounds) {
  next_.inputs.push_back(InputRegistration{handle.id(), std::move(handler), bounds});
}

// Only the pointer is kept: the element must stay alive and in place until draw() has painted it.
// The path, layout engine and dispatch parent are saved because the tree walk will have moved on
// by then.
void Window::defer_draw(AnyElement* element, Point parent_origin, int priority) {
  deferred_.push_back(Deferred{element, layout_now_, parent_origin, priority,
                               dispatch_stack_.back(), path_, path_hash_, deferred_.size()});
}

namespace {

template <class L>
void clear_listeners(std::shared_ptr<std::vector<L>>& listeners) {
  // A list someone else still holds, such as one being iterated, is left intact and replaced by a
  // new one; otherwise its storage is reused. A null pointer has a count of 0 and gets a new list.
  if (listeners.use_count() == 1)
    listeners->clear();
  else
    listeners = std::make_shared<std::vector<L>>();
}

}  // namespace

void Window::Frame::clear() {
  nodes.clear();
  focus_nodes.clear();
  hitboxes.clear();
  hitbox_paths.clear();
  clear_listeners(mouse_listeners);
  clear_listeners(window_key_listeners);
  cursors.clear();
  // Cleared again with nothing recorded since, the entries stay for the next frame's groups.
  if (std::any_of(groups.begin(), groups.end(), [](const auto& g) { return !g.second.empty(); })) {
    // Groups that got no hitbox in the recorded frame go, and the others keep their storage.
    // draw() clears next_ both after the swap and before the next build, and without the test
    // above the second clear would drop them all.
    std::erase_if(groups, [](const auto& group) { return group.second.empty(); });
    for (auto& group : groups) group.second.clear();
  }
  bounds_by_path.clear();
  bounds_by_id.clear();
  inputs.clear();
  layout_hover_paths.clear();
  layout_hover_groups.clear();
}

std::optional<int> Window::Frame::focus_node(FocusId id) const {
  // Searched from the back, so when a handle was set on several nodes, say 3 and then 7, the later
  // one, 7, wins.
  for (auto it = focus_nodes.rbegin(); it != focus_nodes.rend(); ++it)
    if (it->handle.id() == id) return it->node;
  return std::nullopt;
}

// The pointer reaches into focus_nodes and holds only until that vector grows or is cleared.
const FocusHandle* Window::Frame::focus_handle(FocusId id) const {
  for (auto it = focus_nodes.rbegin(); it != focus_nodes.rend(); ++it)
    if (it->handle.id() == id) return &it->handle;
  return nullptr;
}

std::optional<Bounds> Window::element_bounds(std::string_view id_or_path) const {
  // A full path is tried before a bare id. Both look in the last finished frame, so a call made
  // during a build sees the previous bounds.
  if (auto b = frame_.bounds_by_path.find(id_or_path)) return b;
  return frame_.bounds_by_id.find(id_or_path);
}

}  // namespace ui
