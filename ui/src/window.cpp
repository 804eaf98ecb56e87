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
  if (!dirty_) platform_->request_frame();
  dirty_ = true;
}

}  // namespace ui
