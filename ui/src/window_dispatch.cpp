// Dispatch of keystrokes, actions, text and mouse events through the last frame.
#include "ui/src/window.h"

#include <algorithm>

#include "ui/src/app.h"

namespace ui {

// While one event is dispatched the window is the active one, the application batches the
// effects of its listeners, and frames wait until the listeners are done.
class Window::DispatchScope {
 public:
  explicit DispatchScope(Window& w) : window_(w), before_(w.app_.active_window()) {
    window_.app_.begin_update();
    ++window_.dispatching_;
    window_.app_.set_active_window(&window_);
  }
  ~DispatchScope() {
    window_.app_.set_active_window(before_);
    --window_.dispatching_;
    window_.app_.end_update();
  }
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;

 private:
  Window& window_;
  Window* before_;
};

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
      (*e.fn)(action, *this, app_);
      if (!app_.propagating()) return true;
    }
  }
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    const auto& list = nodes[size_t(*it)].actions;
    for (auto l = list.rbegin(); l != list.rend(); ++l) {
      if (l->type != type || l->phase != DispatchPhase::Bubble) continue;
      app_.set_propagating(false);
      (*l->fn)(action, *this, app_);
      if (!app_.propagating()) return true;
    }
  }
  return false;
}

bool Window::dispatch_action(const Action& action) {
  DispatchScope scope(*this);
  return dispatch_action_on_path(action, focus_path()) || app_.dispatch_global_action(action);
}

bool Window::action_available(ActionTypeId type) const {
  for (int n : focus_path())
    for (const auto& e : frame_.nodes[size_t(n)].actions)
      if (e.type == type) return true;
  return app_.has_global_action(type);
}

bool Window::dispatch_keystroke(const Keystroke& keystroke, bool is_held) {
  input_since_draw_ = true;
  DispatchScope scope(*this);
  modifiers_ = keystroke.modifiers;
  if (app_.run_interceptors(keystroke, *this)) return true;
  std::vector<int> path = focus_path();
  if (dispatch_key_bindings(keystroke, path)) return true;
  if (dispatch_key_down(KeyDownEvent{keystroke, is_held}, path)) return true;
  if (keystroke.key_char && !keystroke.modifiers.any_command())
    return dispatch_text(*keystroke.key_char);
  return false;
}

// The keys typed so far against the key map: a keystroke that starts a longer binding waits for
// the rest (for a second); one that ends no sequence is tried again on its own. A key that types
// text, pressed on its own in an element that takes text, is that element's: only the bindings of
// the element's own context may take it before it is typed, not those of the controls around it
// (a card's Space would else eat the spaces of the field inside it), and it starts no sequence.
bool Window::dispatch_key_bindings(const Keystroke& keystroke, const std::vector<int>& path) {
  std::vector<KeyContext> stack = contexts_along(path);
  const bool typing = keystroke.key_char && !keystroke.modifiers.any_command() &&
                      focused_input_handler() != nullptr;
  // The depth of the focused element's own context; past the stack when it declares none.
  const int own_depth = path.empty() || !frame_.nodes[size_t(path.back())].context
                            ? int(stack.size())
                            : int(stack.size()) - 1;
  auto typed_alone = [&](const std::vector<Keystroke>& keys) { return typing && keys.size() == 1; };
  auto matches_of = [&](const std::vector<Keystroke>& keys) {
    auto found = app_.keymap().matches(keys, stack);
    if (typed_alone(keys))
      std::erase_if(found, [&](const BindingMatch& m) { return m.depth < own_depth; });
    return found;
  };
  std::vector<Keystroke> typed = pending_keys_;
  typed.push_back(keystroke);
  auto matches = matches_of(typed);
  if (matches.empty() && !typed_alone(typed) && app_.keymap().has_pending(typed, stack)) {
    pending_keys_ = typed;
    WindowId wid = id_;
    pending_timeout_ = app_.timer(std::chrono::seconds(1), [wid](App& app) {
      if (Window* w = app.window(wid)) w->pending_keys_.clear();
    });
    return true;
  }
  if (matches.empty() && !pending_keys_.empty()) {
    typed.assign(1, keystroke);
    matches = matches_of(typed);
  }
  pending_keys_.clear();
  for (const BindingMatch& m : matches) {
    if (m.binding->is_no_action()) break;
    if (dispatch_action_on_path(*m.binding->action, path)) return true;
  }
  return false;
}

// Key-down listeners: the window's in capture, the path's capture then bubble, the window's in
// bubble; the key is handled once one of them stops propagation.
bool Window::dispatch_key_down(const KeyDownEvent& ev, const std::vector<int>& path) {
  app_.set_propagating(true);
  const auto window_listeners = frame_.window_key_listeners;  // a listener may trigger a frame
  for (auto& fn : *window_listeners) {
    fn(ev, DispatchPhase::Capture, *this, app_);
    if (!app_.propagating()) break;
  }
  for (size_t i = 0; i < path.size() && app_.propagating(); ++i)
    for (auto& e : frame_.nodes[size_t(path[i])].key_down) {
      if (e.phase != DispatchPhase::Capture) continue;
      (*e.fn)(ev, *this, app_);
      if (!app_.propagating()) break;
    }
  for (size_t i = path.size(); i-- > 0 && app_.propagating();)
    for (auto& e : frame_.nodes[size_t(path[i])].key_down) {
      if (e.phase != DispatchPhase::Bubble) continue;
      (*e.fn)(ev, *this, app_);
      if (!app_.propagating()) break;
    }
  if (app_.propagating())
    for (auto& fn : *window_listeners) {
      fn(ev, DispatchPhase::Bubble, *this, app_);
      if (!app_.propagating()) break;
    }
  return !app_.propagating();
}

void Window::dispatch_key_up(const Keystroke& keystroke) {
  input_since_draw_ = true;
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
  input_since_draw_ = true;
  app_.begin_update();
  auto keep = frame_.inputs;  // the handler stays alive through the call
  h->replace_text_in_range(std::nullopt, text);
  app_.end_update();
  return true;
}

void Window::dispatch_mouse(const MouseEvent& event) {
  input_since_draw_ = true;
  DispatchScope scope(*this);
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
  const auto held = frame_.mouse_listeners;  // a listener may trigger a frame
  const std::vector<MouseListener>& listeners = *held;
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
}

}  // namespace ui
