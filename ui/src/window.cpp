#include "ui/src/window.h"

#include <algorithm>

#include "ui/src/app.h"
#include "ui/src/paint.h"

namespace ui {

Window::Window(App& app, WindowId id, std::unique_ptr<PlatformWindow> platform,
               const WindowOptions& options)
    : app_(app), id_(id), platform_(std::move(platform)), appearance_(platform_->appearance()) {
  (void)options;
  base_text_style_.size = rem_size_;
}

Window::~Window() = default;

WindowHandle Window::handle() const { return WindowHandle{id_}; }

void Window::set_root(AnyView root) {
  root_ = std::make_unique<AnyView>(std::move(root));
  refresh();
}

const AnyView& Window::root() const {
  static const AnyView kNone;
  return root_ ? *root_ : kNone;
}

void Window::refresh_appearance() {
  appearance_ = platform_->appearance();
  auto list = appearance_observers_;
  for (auto& o : list) (*o)(*this, app_);
  refresh();
}

Subscription Window::observe_appearance(std::function<void(Window&, App&)> fn) {
  auto p = std::make_shared<std::function<void(Window&, App&)>>(std::move(fn));
  appearance_observers_.push_back(p);
  std::weak_ptr<std::function<void(Window&, App&)>> weak = p;
  WindowId wid = id_;
  App* app = &app_;
  return Subscription([app, wid, weak] {
    Window* w = app->window(wid);
    auto s = weak.lock();
    if (w && s) std::erase(w->appearance_observers_, s);
  });
}

void Window::refresh() {
  if (!dirty_) platform_->request_frame();
  dirty_ = true;
}

// ---------------------------------------------------------------- frame building

void Window::draw() {
  if (dispatching_ > 0) {
    refresh();
    return;
  }
  if (drawing_ || !root_) return;
  drawing_ = true;
  dirty_ = false;
  animation_requested_ = false;
  Window* before = app_.active_window();
  app_.set_active_window(this);
  app_.begin_update();

  next_ = Frame{};
  next_states_.clear();
  layout_.clear();
  text_styles_.assign(1, base_text_style_);
  path_.clear();
  path_marks_.clear();
  masks_.clear();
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
    path_ = d.path;
    auto saved_stack = dispatch_stack_;
    auto saved_masks = masks_;
    masks_.clear();
    dispatch_stack_.assign(1, d.dispatch_parent);
    d.element->prepaint_with_origin(d.origin, *this, app_);
    dispatch_stack_ = saved_stack;
    masks_ = saved_masks;
    path_ = saved_path;
  }

  painter_ = &platform_->begin_paint();
  masks_.clear();
  root.paint(*this, app_);
  for (const Deferred& d : deferred_) {
    std::string saved_path = path_;
    path_ = d.path;
    masks_.clear();
    d.element->paint(*this, app_);
    path_ = saved_path;
  }
  platform_->end_paint();
  painter_ = nullptr;

  std::swap(frame_, next_);
  next_ = Frame{};
  std::swap(states_, next_states_);
  next_states_.clear();
  deferred_.clear();
  ++frame_count_;
  recompute_hover();
  drawing_ = false;
  app_.end_update();
  app_.set_active_window(before);
  // On a virtual clock the next animation frame waits for the clock to move (the harness
  // draws animating windows once per advance); drawing again at the same instant would
  // only repeat this frame.
  if (animation_requested_ && !app_.platform().virtual_clock()) refresh();
}

void Window::push_text_style(const TextStyleRefinement& r) {
  TextStyle s = text_styles_.back();
  s.refine(r, rem_size_);
  text_styles_.push_back(std::move(s));
}

void Window::push_element_id(const std::string& id) {
  path_marks_.push_back(path_.size());
  if (!path_.empty()) path_ += '/';
  path_ += id;
}

void Window::pop_element_id() {
  path_.resize(path_marks_.back());
  path_marks_.pop_back();
}

void Window::record_element_bounds(const std::string& leaf_id, const Bounds& b) {
  next_.bounds_by_path.emplace(path_, b);
  next_.bounds_by_id.emplace(leaf_id, b);
}

HitboxId Window::insert_hitbox(const Bounds& bounds, bool occlude) {
  Bounds b = masks_.empty() ? bounds : bounds.intersect(masks_.back());
  next_.hitboxes.push_back(Hitbox{b, occlude, path_});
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

void Window::set_focus_id(FocusId id) {
  int n = dispatch_stack_.back();
  next_.nodes[size_t(n)].focus = id;
  next_.focus_nodes[id] = n;
}

void Window::add_action_listener(ActionTypeId type, DispatchPhase phase, ActionListener fn) {
  next_.nodes[size_t(dispatch_stack_.back())].actions.push_back({type, phase, std::move(fn)});
}

void Window::add_key_down_listener(DispatchPhase phase,
                                   std::function<void(const KeyDownEvent&, Window&, App&)> fn) {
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
  deferred_.push_back(
      Deferred{element, parent_origin, priority, dispatch_stack_.back(), path_, deferred_.size()});
}

// ---------------------------------------------------------------- focus

bool Window::focus_ancestor_of(FocusId ancestor, FocusId descendant) const {
  auto it = frame_.focus_nodes.find(descendant);
  if (it == frame_.focus_nodes.end()) return ancestor == descendant;
  for (int n = it->second; n >= 0; n = frame_.nodes[size_t(n)].parent)
    if (frame_.nodes[size_t(n)].focus == ancestor) return true;
  return false;
}

bool Window::contains_focused(FocusId ancestor) const {
  return focused_ && focus_ancestor_of(ancestor, focused_->id());
}

std::vector<FocusId> Window::focus_chain(std::optional<FocusId> focused) const {
  std::vector<FocusId> out;
  if (!focused) return out;
  auto it = frame_.focus_nodes.find(*focused);
  if (it == frame_.focus_nodes.end()) return {*focused};
  for (int n = it->second; n >= 0; n = frame_.nodes[size_t(n)].parent)
    if (FocusId f = frame_.nodes[size_t(n)].focus) out.push_back(f);
  return out;
}

void Window::focus(const FocusHandle& handle) {
  if (focused_ && *focused_ == handle) return;
  std::optional<FocusId> old;
  if (focused_) old = focused_->id();
  focused_ = handle;
  notify_focus_change(old);
}

void Window::blur() {
  if (!focused_) return;
  std::optional<FocusId> old = focused_->id();
  focused_.reset();
  notify_focus_change(old);
}

void Window::notify_focus_change(std::optional<FocusId> old_focus) {
  refresh();
  std::optional<FocusId> now;
  if (focused_) now = focused_->id();
  WindowId wid = id_;
  app_.defer([wid, old_focus, now](App& app) {
    Window* w = app.window(wid);
    if (!w) return;
    auto before = w->focus_chain(old_focus), after = w->focus_chain(now);
    auto has = [](const std::vector<FocusId>& v, FocusId id) {
      return std::find(v.begin(), v.end(), id) != v.end();
    };
    auto list = w->focus_observers_;
    for (auto& o : list) {
      if (!o->alive) continue;
      bool was = has(before, o->id), is = has(after, o->id);
      if (o->on_in && !was && is) o->fn(*w, app);
      if (!o->on_in && was && !is) o->fn(*w, app);
    }
    std::erase_if(w->focus_observers_, [](const auto& o) { return !o->alive; });
  });
}

Subscription Window::add_focus_observer(FocusId id, bool on_in,
                                        std::function<void(Window&, App&)> fn) {
  auto o = std::make_shared<FocusObserver>(FocusObserver{id, on_in, std::move(fn), true});
  focus_observers_.push_back(o);
  std::weak_ptr<FocusObserver> weak = o;
  return Subscription([weak] {
    if (auto s = weak.lock()) s->alive = false;
  });
}

Subscription Window::on_focus_in(const FocusHandle& h, std::function<void(Window&, App&)> fn) {
  return add_focus_observer(h.id(), true, std::move(fn));
}

Subscription Window::on_focus_out(const FocusHandle& h, std::function<void(Window&, App&)> fn) {
  return add_focus_observer(h.id(), false, std::move(fn));
}

std::vector<int> Window::focus_path() const {
  std::vector<int> path;
  if (frame_.nodes.empty()) return path;
  int start = 0;
  if (focused_) {
    auto it = frame_.focus_nodes.find(focused_->id());
    if (it != frame_.focus_nodes.end()) start = it->second;
  }
  for (int n = start; n >= 0; n = frame_.nodes[size_t(n)].parent) path.push_back(n);
  std::reverse(path.begin(), path.end());
  return path;
}

std::vector<KeyContext> Window::context_stack() const {
  std::vector<KeyContext> out;
  for (int n : focus_path())
    if (frame_.nodes[size_t(n)].context) out.push_back(*frame_.nodes[size_t(n)].context);
  return out;
}

// ---------------------------------------------------------------- keys and actions

bool Window::dispatch_action_on_path(const Action& action, const std::vector<int>& path) {
  // Listeners can rebuild nothing here: frames change only in draw(), never mid-dispatch.
  const auto& nodes = frame_.nodes;
  ActionTypeId type = action.type_id();
  // Capture listeners observe and continue unless they stop; bubble listeners act and end
  // the dispatch unless they propagate.
  for (int n : path) {
    for (auto& e : nodes[size_t(n)].actions) {
      if (e.type != type || e.phase != DispatchPhase::Capture) continue;
      app_.set_propagating(true);
      e.fn(action, *this, app_);
      if (!app_.propagating()) return true;
    }
  }
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    const auto& list = nodes[size_t(*it)].actions;
    for (auto l = list.rbegin(); l != list.rend(); ++l) {
      if (l->type != type || l->phase != DispatchPhase::Bubble) continue;
      app_.set_propagating(false);
      l->fn(action, *this, app_);
      if (!app_.propagating()) return true;
    }
  }
  return false;
}

bool Window::dispatch_action(const Action& action) {
  app_.begin_update();
  ++dispatching_;
  Window* before = app_.active_window();
  app_.set_active_window(this);
  bool handled = dispatch_action_on_path(action, focus_path());
  if (!handled) handled = app_.dispatch_global_action(action);
  app_.set_active_window(before);
  --dispatching_;
  app_.end_update();
  return handled;
}

bool Window::dispatch_keystroke(const Keystroke& keystroke, bool is_held) {
  app_.begin_update();
  ++dispatching_;
  Window* before = app_.active_window();
  app_.set_active_window(this);
  modifiers_ = keystroke.modifiers;
  bool handled = false;
  if (app_.run_interceptors(keystroke, *this)) {
    handled = true;
  } else {
    std::vector<int> path = focus_path();
    std::vector<KeyContext> stack;
    for (int n : path)
      if (frame_.nodes[size_t(n)].context) stack.push_back(*frame_.nodes[size_t(n)].context);
    std::vector<Keystroke> typed = pending_keys_;
    typed.push_back(keystroke);
    auto matches = app_.keymap().matches(typed, stack);
    bool pending = false;
    if (matches.empty() && app_.keymap().has_pending(typed, stack)) {
      pending_keys_ = typed;
      pending = handled = true;
      WindowId wid = id_;
      pending_timeout_ = app_.timer(std::chrono::seconds(1), [wid](App& app) {
        if (Window* w = app.window(wid)) w->pending_keys_.clear();
      });
    } else if (matches.empty() && !pending_keys_.empty()) {
      typed.assign(1, keystroke);
      matches = app_.keymap().matches(typed, stack);
    }
    if (!pending) {
      pending_keys_.clear();
      for (const BindingMatch& m : matches) {
        if (m.binding->is_no_action()) break;
        if (dispatch_action_on_path(*m.binding->action, path)) {
          handled = true;
          break;
        }
      }
    }
    if (!handled) {
      KeyDownEvent ev{keystroke, is_held};
      app_.set_propagating(true);
      auto window_listeners = frame_.window_key_listeners;
      for (auto& fn : window_listeners) {
        fn(ev, DispatchPhase::Capture, *this, app_);
        if (!app_.propagating()) break;
      }
      for (size_t i = 0; i < path.size() && app_.propagating(); ++i)
        for (auto& e : frame_.nodes[size_t(path[i])].key_down) {
          if (e.phase != DispatchPhase::Capture) continue;
          e.fn(ev, *this, app_);
          if (!app_.propagating()) break;
        }
      for (size_t i = path.size(); i-- > 0 && app_.propagating();)
        for (auto& e : frame_.nodes[size_t(path[i])].key_down) {
          if (e.phase != DispatchPhase::Bubble) continue;
          e.fn(ev, *this, app_);
          if (!app_.propagating()) break;
        }
      if (app_.propagating())
        for (auto& fn : window_listeners) {
          fn(ev, DispatchPhase::Bubble, *this, app_);
          if (!app_.propagating()) break;
        }
      handled = !app_.propagating();
      if (!handled && keystroke.key_char && !keystroke.modifiers.any_command())
        handled = dispatch_text(*keystroke.key_char);
    }
  }
  app_.set_active_window(before);
  --dispatching_;
  app_.end_update();
  return handled;
}

void Window::dispatch_key_up(const Keystroke& keystroke) {
  app_.begin_update();
  ++dispatching_;
  std::vector<int> path = focus_path();
  KeyUpEvent ev{keystroke};
  app_.set_propagating(true);
  for (size_t i = path.size(); i-- > 0 && app_.propagating();)
    for (auto& fn : frame_.nodes[size_t(path[i])].key_up)
      fn(ev, DispatchPhase::Bubble, *this, app_);
  --dispatching_;
  app_.end_update();
}

InputHandler* Window::focused_input_handler() const {
  if (!focused_) return nullptr;
  for (auto& r : frame_.inputs)
    if (r.focus == focused_->id()) return r.handler.get();
  return nullptr;
}

std::optional<Bounds> Window::focused_input_bounds() const {
  if (!focused_) return std::nullopt;
  for (auto& r : frame_.inputs)
    if (r.focus == focused_->id()) return r.bounds;
  return std::nullopt;
}

bool Window::dispatch_text(std::string_view text) {
  InputHandler* h = focused_input_handler();
  if (!h) return false;
  app_.begin_update();
  auto keep = frame_.inputs;  // the handler stays alive through the call
  h->replace_text_in_range(std::nullopt, text);
  app_.end_update();
  return true;
}

// ---------------------------------------------------------------- mouse

void Window::recompute_hover() {
  hovered_.clear();
  for (size_t i = frame_.hitboxes.size(); i-- > 0;) {
    const Hitbox& h = frame_.hitboxes[i];
    if (!h.bounds.contains(mouse_position_)) continue;
    hovered_.push_back(HitboxId(i));
    if (h.occlude) break;
  }
  std::unordered_set<std::string> paths, groups;
  for (HitboxId id : hovered_) paths.insert(frame_.hitboxes[id].path);
  for (auto& [name, ids] : frame_.groups)
    for (HitboxId id : ids)
      if (hitbox_hovered(id)) groups.insert(name);
  CursorStyle cursor = CursorStyle::Arrow;
  // The topmost hovered hitbox that asks for a cursor wins.
  for (auto it = frame_.cursors.rbegin(); it != frame_.cursors.rend(); ++it) {
    if (hitbox_hovered(it->first)) {
      cursor = it->second;
      break;
    }
  }
  if (cursor != cursor_) {
    cursor_ = cursor;
    platform_->set_cursor(cursor);
  }
  if (paths != hovered_paths_ || groups != hovered_groups_) {
    hovered_paths_ = std::move(paths);
    hovered_groups_ = std::move(groups);
    // The frame just built used the old hover state; draw again with the new one.
    refresh();
  }
}

bool Window::hitbox_hovered(HitboxId id) const {
  return std::find(hovered_.begin(), hovered_.end(), id) != hovered_.end();
}

std::optional<Bounds> Window::element_bounds(std::string_view id_or_path) const {
  std::string key(id_or_path);
  if (auto it = frame_.bounds_by_path.find(key); it != frame_.bounds_by_path.end())
    return it->second;
  if (auto it = frame_.bounds_by_id.find(key); it != frame_.bounds_by_id.end()) return it->second;
  return std::nullopt;
}

void Window::dispatch_mouse(const MouseEvent& event) {
  app_.begin_update();
  ++dispatching_;
  Window* before = app_.active_window();
  app_.set_active_window(this);
  MouseEvent ev = event;
  std::visit(
      [&](auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, MouseExitEvent>)
          mouse_position_ = {px(-1e9f), px(-1e9f)};
        else if constexpr (requires { e.position; })
          mouse_position_ = e.position;
        if constexpr (requires { e.modifiers; }) modifiers_ = e.modifiers;
        if constexpr (std::is_same_v<E, MouseDownEvent>) {
          Instant now = app_.now();
          Point d = e.position - last_down_position_;
          bool near = d.x.abs() <= px(4) && d.y.abs() <= px(4);
          if (click_count_ > 0 && near && e.button == last_down_button_ &&
              now - last_down_time_ <= millis(500))
            ++click_count_;
          else
            click_count_ = 1;
          last_down_time_ = now;
          last_down_position_ = e.position;
          last_down_button_ = e.button;
          e.click_count = click_count_;
        }
        if constexpr (std::is_same_v<E, MouseUpEvent>) e.click_count = std::max(1, click_count_);
      },
      ev);
  recompute_hover();
  if (std::holds_alternative<MouseDownEvent>(ev)) {
    pressed_paths_ = hovered_paths_;
    refresh();
  }
  default_prevented_ = false;
  auto listeners = frame_.mouse_listeners;  // a listener may trigger a frame
  app_.set_propagating(true);
  for (auto& fn : listeners) {
    fn(ev, DispatchPhase::Capture, *this, app_);
    if (!app_.propagating()) break;
  }
  if (app_.propagating()) {
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
      (*it)(ev, DispatchPhase::Bubble, *this, app_);
      if (!app_.propagating()) break;
    }
  }
  if (std::holds_alternative<MouseUpEvent>(ev) && !pressed_paths_.empty()) {
    pressed_paths_.clear();
    refresh();
  }
  app_.set_active_window(before);
  --dispatching_;
  app_.end_update();
}

}  // namespace ui
