// Building a frame: render, layout, prepaint and paint, and what elements record while it is
// built (ids, bounds, hitboxes, dispatch nodes, listeners, deferred draws).
#include "ui/src/window.h"

#include <algorithm>
#include <utility>

#include "ui/src/app.h"
#include "ui/src/paint.h"

namespace ui {

void Window::draw() {
  if (dispatching_ > 0) {
    refresh();
    return;
  }
  if (drawing_ || !root_) return;
  drawing_ = true;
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
  dispatch_stack_.clear();
  deferred_.clear();

  AnyElement root = root_->render(*this, app_);
  // The root render may set the base text style and the rem size for this very frame.
  text_styles_.assign(1, base_text_style_);
  layout_.set_rem_size(rem_size_);
  layout::NodeId node = root.request_layout(*this, app_);
  layout_.compute(node, viewport_size());

  next_.nodes.push_back(DispatchNode{});
  dispatch_stack_.push_back(0);
  root.prepaint_at(Point{}, *this, app_);
  // Deferred elements prepaint after the rest, lowest priority first.
  std::stable_sort(deferred_.begin(), deferred_.end(), [](const Deferred& a, const Deferred& b) {
    return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
  });
  for (size_t i = 0; i < deferred_.size(); ++i) {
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
  keep_focus_drawn(next_);
  next_.clear();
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
  for (auto& fn : std::exchange(next_frame_callbacks_, {})) fn(*this, app_);
}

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
  next_.bounds_by_path.record(PathKey{path_, path_hash_}, b);
  next_.bounds_by_id.record(leaf_id, b);
}

HitboxId Window::insert_hitbox(const Bounds& bounds, bool occlude) {
  Bounds b = masks_.empty() ? bounds : bounds.intersect(masks_.back());
  std::vector<Hitbox>& boxes = next_.hitboxes;
  if (boxes.empty() || next_.path_of(boxes.back()) != path_) {
    boxes.push_back(
        Hitbox{b, occlude, uint32_t(next_.hitbox_paths.size()), uint32_t(path_.size())});
    next_.hitbox_paths += path_;
  } else {
    boxes.push_back(Hitbox{b, occlude, boxes.back().path_at, boxes.back().path_size});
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
  masks_.push_back(masks_.empty() ? mask : mask.intersect(masks_.back()));
}

void Window::push_scroll_frame(const ScrollHandle& handle, const Bounds& viewport) {
  scroll_frames_.emplace_back(handle, viewport);
}

void Window::scroll_into_view(const Bounds& rect) {
  if (scroll_frames_.empty()) return;
  auto& [handle, view] = scroll_frames_.back();
  Point off = handle.offset();
  Pixels move = px(0);
  if (rect.bottom() > view.bottom()) move = view.bottom() - rect.bottom();
  if (rect.top() + move < view.top()) move = view.top() - rect.top();
  off.y = clamp(off.y + move, -handle.max_offset().height, px(0));
  if (off == handle.offset()) return;
  handle.set_offset(off);
  refresh_positions();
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

void Window::set_focus(const FocusHandle& handle) {
  int n = dispatch_stack_.back();
  next_.nodes[size_t(n)].focus = handle.id();
  next_.focus_nodes.push_back(Frame::FocusNode{handle, n});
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

void Window::defer_draw(AnyElement* element, Point parent_origin, int priority) {
  deferred_.push_back(Deferred{element, layout_now_, parent_origin, priority,
                               dispatch_stack_.back(), path_, path_hash_, deferred_.size()});
}

namespace {

template <class L>
void clear_listeners(std::shared_ptr<std::vector<L>>& listeners) {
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
  for (auto it = focus_nodes.rbegin(); it != focus_nodes.rend(); ++it)
    if (it->handle.id() == id) return it->node;
  return std::nullopt;
}

const FocusHandle* Window::Frame::focus_handle(FocusId id) const {
  for (auto it = focus_nodes.rbegin(); it != focus_nodes.rend(); ++it)
    if (it->handle.id() == id) return &it->handle;
  return nullptr;
}

std::optional<Bounds> Window::element_bounds(std::string_view id_or_path) const {
  if (auto b = frame_.bounds_by_path.find(id_or_path)) return b;
  return frame_.bounds_by_id.find(id_or_path);
}

}  // namespace ui
