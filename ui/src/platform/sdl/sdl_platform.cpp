#include "ui/src/platform/sdl/sdl_platform.h"
#include "ui/src/platform/sdl/sdl_x11_clipboard.h"

#include <SDL.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <thread>

#include "ui/src/app.h"
#include "ui/src/platform/desktop.h"
#include "ui/src/platform/file_dialog.h"
#include "ui/src/platform/sdl/sdl_window.h"
#include "ui/src/scene.h"
#include "ui/src/text_system.h"
#include "ui/src/window.h"

namespace ui::sdl {

namespace {

class SdlPlatformWindow final : public PlatformWindow {
 public:
  explicit SdlPlatformWindow(std::unique_ptr<Window> window) : window_(std::move(window)) {
    appearance_ = desktop_appearance();
  }
  Size content_size() const override { return window_->size(); }
  float scale_factor() const override { return window_->scale_factor(); }
  Appearance appearance() const override { return appearance_; }
  void set_title(const std::string& title) override { window_->set_title(title); }
  void set_cursor(CursorStyle cursor) override { window_->set_cursor(cursor); }
  void request_frame() override { Window::wake(); }
  Painter& begin_paint() override {
    scene_.clear();
    return scene_;
  }
  void end_paint() override {
    window_->present(scene_, appearance_ == Appearance::Dark ? rgb(0x1e1e1e) : white());
    TextSystem::shared().finish_frame();
  }
  uintptr_t native_handle() const override { return uintptr_t(window_->native_id()); }
  void activate() override { window_->raise(); }

  Window& sdl_window() { return *window_; }
  bool bound = false;

 private:
  std::unique_ptr<Window> window_;
  Scene scene_;
  Appearance appearance_ = Appearance::Light;
};

// A window that could not be opened: it measures as empty and paints nowhere.
class ClosedWindow final : public PlatformWindow {
 public:
  explicit ClosedWindow(std::string error) : error_(std::move(error)) {}
  std::optional<std::string> open_error() const override { return error_; }
  Size content_size() const override { return {}; }
  float scale_factor() const override { return 1; }
  Appearance appearance() const override { return Appearance::Light; }
  void set_title(const std::string&) override {}
  void set_cursor(CursorStyle) override {}
  void request_frame() override {}
  Painter& begin_paint() override {
    scene_.clear();
    return scene_;
  }
  void end_paint() override {}

 private:
  Scene scene_;
  std::string error_;
};

bool handle_event(App& app, WindowId id, const WindowEvent& event, std::vector<WindowId>& closing) {
  ui::Window* w = app.window(id);
  if (w == nullptr) return false;
  return std::visit(
      [&](const auto& e) -> bool {
        using T = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<T, KeyDownEvent>) {
          return w->dispatch_keystroke(e.keystroke, e.is_held);
        } else if constexpr (std::is_same_v<T, KeyUpEvent>) {
          w->dispatch_key_up(e.keystroke);
          return true;
        } else if constexpr (std::is_same_v<T, MouseDownEvent> || std::is_same_v<T, MouseUpEvent> ||
                             std::is_same_v<T, MouseMoveEvent> ||
                             std::is_same_v<T, ScrollWheelEvent> ||
                             std::is_same_v<T, MouseExitEvent> ||
                             std::is_same_v<T, FileDropEvent> || std::is_same_v<T, FileDragEvent> ||
                             std::is_same_v<T, FileDragEndEvent>) {
          w->dispatch_mouse(MouseEvent{e});
          return true;
        } else if constexpr (std::is_same_v<T, TextInputEvent>) {
          return w->dispatch_text(e.text);
        } else if constexpr (std::is_same_v<T, WindowResized> ||
                             std::is_same_v<T, RedrawRequested>) {
          w->refresh();
          return true;
        } else if constexpr (std::is_same_v<T, WindowCloseRequested>) {
          closing.push_back(id);  // closed once the event pump has returned
          return true;
        } else {
          return false;
        }
      },
      event);
}

}  // namespace

SdlPlatform::SdlPlatform() : dialogs_(std::make_unique<DialogRuns>()) {}

// Dialogs still open are closed and their threads joined before the queue they answer into goes.
SdlPlatform::~SdlPlatform() { dialogs_.reset(); }

std::unique_ptr<PlatformWindow> SdlPlatform::open_window(const ui::WindowOptions& options) {
  sdl::WindowOptions sdl_options;
  sdl_options.title = options.title;
  sdl_options.size = options.size;
  sdl_options.min_size = options.min_size;
  auto opened = Window::open(sdl_options);
  if (!opened) {
    std::fprintf(stderr, "sdl: %s\n", opened.error().c_str());
    return std::make_unique<ClosedWindow>(opened.error());
  }
  return std::make_unique<SdlPlatformWindow>(std::move(*opened));
}

std::unique_ptr<TextMeasurer> SdlPlatform::make_text_measurer() {
  return make_text_system_measurer();
}

Appearance SdlPlatform::appearance() const { return desktop_appearance(); }

void SdlPlatform::write_clipboard(ClipboardItem item) {
  if (item.text) {
    set_clipboard_text(*item.text);
  } else if (item.image) {
    std::fputs("sdl: pictures cannot be put on the clipboard here\n", stderr);
  }
}

std::optional<ClipboardItem> SdlPlatform::read_clipboard() {
  if (auto text = clipboard_text(); text && !text->empty())
    return ClipboardItem{.text = std::move(*text)};
  // SDL finds no text when the owner hands a large one over in pieces, nor a picture or copied
  // files; the X server is asked directly then.
  const char* video = SDL_GetCurrentVideoDriver();
  if (video == nullptr || std::string_view(video) != "x11") return std::nullopt;
  return x11_clipboard_contents(clipboard_limits_);
}

void SdlPlatform::read_clipboard_later(std::function<void(std::optional<ClipboardItem>)> answer) {
  const char* video = SDL_GetCurrentVideoDriver();
  if (video == nullptr || std::string_view(video) != "x11") return answer(read_clipboard());
  clipboard_reads_->start(clipboard_limits_, [pending = pending_, answer = std::move(answer)](
                                                 std::optional<ClipboardItem> item) mutable {
    pending->add([answer = std::move(answer), item = std::move(item)]() mutable {
      answer(std::move(item));
    });
  });
}

void SdlPlatform::Pending::add(std::function<void()> call) {
  {
    std::lock_guard lock(mutex);
    calls.push_back(std::move(call));
  }
  Window::wake();
}

void SdlPlatform::open_url(const std::string& url, std::function<void(OpenUrlAnswer)> answer) {
  // The opener is waited for on a thread of its own, so that the window never waits on it.
  std::thread([url, answer = std::move(answer), pending = pending_]() mutable {
    OpenUrlAnswer out;
    if (auto opened = open_url_and_wait(url); !opened) {
      std::fprintf(stderr, "sdl: the link could not be opened: %s\n", opened.error().c_str());
      out = std::move(opened.error());
    }
    pending->add(
        [answer = std::move(answer), out = std::move(out)]() mutable { answer(std::move(out)); });
  }).detach();
}

void SdlPlatform::show_error_box(const std::string& caption, const std::string& text) {
  // zenity when it is installed; else SDL's own box, which without a display shows nothing (the
  // caller has said the same on standard error).
  if (ui::show_error_dialog(caption, text)) return;
  (void)SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
}

void SdlPlatform::prompt_for_paths(const PathPromptOptions& options,
                                   std::function<void(PathPromptAnswer)> answer) {
  dialogs_->start(options,
                  [pending = pending_, answer = std::move(answer)](PathPromptAnswer out) mutable {
                    pending->add([answer = std::move(answer), out = std::move(out)]() mutable {
                      answer(std::move(out));
                    });
                  });
}

void SdlPlatform::run_pending() {
  std::vector<std::function<void()>> ready;
  {
    std::lock_guard lock(pending_->mutex);
    ready.swap(pending_->calls);
  }
  for (auto& fn : ready) fn();
}

namespace {

// How often the display shows a new frame: the first display's refresh rate, or 60 Hz when SDL
// cannot tell.
Duration display_frame_interval() {
  SDL_DisplayMode mode{};
  const int hz =
      SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(1.0 / hz));
}

}  // namespace

void run(App& app) {
  auto* platform = dynamic_cast<SdlPlatform*>(&app.platform());
  if (platform == nullptr) {
    std::fputs("sdl: the application was not made with the desktop backend\n", stderr);
    return;
  }
  app.executor().waker()->set_hook([] { Window::wake(); });
  app.set_frame_interval(display_frame_interval());
  std::vector<WindowId> closing;
  while (!app.quit_requested()) {
    app.run_until_parked();
    auto windows = app.windows();
    if (windows.empty()) break;
    Window* any = nullptr;
    bool animating = false;
    for (const WindowHandle& handle : windows) {
      ui::Window* w = app.window(handle.id);
      if (w == nullptr) continue;
      auto* native = dynamic_cast<SdlPlatformWindow*>(&w->platform_window());
      if (native == nullptr) continue;
      if (!native->bound) {
        WindowId id = handle.id;
        native->sdl_window().on_event([&app, &closing, id](const WindowEvent& e) {
          return handle_event(app, id, e, closing);
        });
        native->bound = true;
      }
      // Composition goes to the field that has focus in the frame just drawn.
      native->sdl_window().set_input_handler(w->focused_input_handler());
      animating = animating || w->animation_requested() || w->dirty();
      any = &native->sdl_window();
    }
    // Work just done may have asked to quit; the wait below would not end by itself.
    if (any == nullptr || app.quit_requested()) break;
    // At rest the loop sleeps until an event, a wake from another thread or the next timer; it
    // wakes by itself only while something moves.
    std::optional<std::chrono::milliseconds> wait;
    if (animating) wait = std::chrono::milliseconds(8);
    // Rounded up, so that the loop never wakes just before a timer or a held-back frame is due
    // and spins till it is.
    auto wait_until = [&](std::optional<Instant> due) {
      if (!due) return;
      const auto until =
          std::max(std::chrono::ceil<std::chrono::milliseconds>(*due - app.executor().now()),
                   std::chrono::milliseconds(0));
      wait = wait ? std::min(until, *wait) : until;
    };
    wait_until(app.executor().next_due());
    wait_until(app.next_frame_due());
    any->pump(wait);
    platform->run_pending();
    for (WindowId id : closing) app.close_window(id);
    if (!closing.empty() && app.windows().empty()) app.quit();
    closing.clear();
  }
  app.executor().waker()->set_hook({});
}

}  // namespace ui::sdl
