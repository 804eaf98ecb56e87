// A window's root view, its appearance and the request for a new frame.
#include "ui/src/window.h"

#include "ui/src/app.h"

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
  // Whoever asks may have changed what elements render: none kept from before is shown again.
  ++kept_epoch_;
  refresh_positions();
}

void Window::refresh_positions() {
  if (!dirty_) platform_->request_frame();
  dirty_ = true;
}

uint64_t Window::kept_layout_epoch() {
  // Read when a kept element is looked for, so a change made by this frame's render counts.
  if (RenderInputs inputs = render_inputs(); !(inputs == kept_inputs_)) {
    kept_inputs_ = inputs;
    ++kept_epoch_;
  }
  return kept_epoch_;
}

std::shared_ptr<void>& Window::element_state_slot(std::string_view key) {
  state_key_.assign(path_);
  size_t hash = path_hash_;
  if (!key.empty()) {
    state_key_ += '#';
    state_key_ += key;
    hash = extend_path_hash(extend_path_hash(hash, "#"), key);
  }
  const PathKey at{state_key_, hash};
  // A state seen again is found by the hash the path already has, and makes no key.
  auto it = states_.find(at);
  if (it == states_.end()) it = states_.emplace(state_key_, ElementState{}).first;
  it->second.frame = state_frame_;
  if (KeptLayoutRecording::current()) keep_state_while_kept(at);
  return it->second.value;
}

void Window::keep_state_while_kept(const PathKey& key) {
  repeat_while_kept([key = std::string(key.text), hash = key.hash](Window& w) {
    if (auto it = w.states_.find(PathKey{key, hash}); it != w.states_.end())
      it->second.frame = w.state_frame_;
  });
}

Window::RenderInputs Window::render_inputs() const {
  return RenderInputs{focused_ ? focused_->id() : FocusId(0), appearance_, rem_size_.f(),
                      scale_factor()};
}

}  // namespace ui
