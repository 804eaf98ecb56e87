#pragma once
// A real window through SDL2: input arrives as the layer's input events, committed text as a
// TextInputEvent, composition goes to the focused InputHandler, and a Scene is shown by
// rasterising it with cairo into a streaming texture.

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "ui/src/color.h"
#include "ui/src/geometry.h"
#include "ui/src/input.h"
#include "ui/src/platform/desktop.h"

namespace ui {

class Scene;
class InputHandler;

namespace sdl {

struct WindowOptions {
  std::string title = "Window";
  Size size{px(1280), px(820)};
  std::optional<Size> min_size;
  bool centered = true;
  bool resizable = true;
};

struct WindowResized {
  Size size;
  float scale_factor = 1;
};
struct WindowCloseRequested {};
struct WindowFocusChanged {
  bool focused = false;
};
// A request to paint again (after request_redraw, an exposure, or a wake-up from a thread).
struct RedrawRequested {};
// Text committed by the keyboard or the input method that no key-down already carried.
struct TextInputEvent {
  std::string text;
};

using WindowEvent =
    std::variant<KeyDownEvent, KeyUpEvent, ModifiersChangedEvent, MouseDownEvent, MouseUpEvent,
                 MouseMoveEvent, ScrollWheelEvent, MouseExitEvent, FileDropEvent, FileDragEvent,
                 FileDragEndEvent, WindowResized, WindowCloseRequested, WindowFocusChanged,
                 RedrawRequested, TextInputEvent>;

class Window {
 public:
  // Opens the window; the reason when SDL's video cannot start or the window cannot be made.
  static std::expected<std::unique_ptr<Window>, std::string> open(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Events for the application; the handler answers whether it used the event. A key-down
  // carries the text its key types as the keystroke's key_char; when the handler does not use
  // the key, that text goes on to the input handler. Text the handler does not take in a
  // TextInputEvent goes to the input handler too.
  void on_event(std::function<bool(const WindowEvent&)> handler);
  // The focused text field, or null; composition (marked text) goes to it.
  void set_input_handler(InputHandler* handler);

  // Delivers pending events of every open window to its own handler, waiting up to `wait` for
  // the first (none: until one comes, a wake included); false once this window was asked to
  // close. Handlers must not close a window while it runs (close after it returns).
  bool pump(std::optional<std::chrono::milliseconds> wait);

  void present(const Scene& scene, Rgba background);
  void request_redraw();
  // Wakes a waiting pump from any thread.
  static void wake();

  // In logical pixels; the scale factor is the device pixels per logical pixel, including the
  // desktop's own scale (GDK_SCALE, or QV_UI_SCALE) where the window system does not apply it.
  Size size() const;
  float scale_factor() const;
  Point mouse_position() const;
  Modifiers modifiers() const;
  void set_title(std::string_view title);
  void set_cursor(CursorStyle cursor);
  bool focused() const;
  void raise();
  // The X11 window id (0 elsewhere), for tools that drive the window from outside.
  uint64_t native_id() const;

 private:
  Window();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The clipboard's text, or none when it holds no text.
std::optional<std::string> clipboard_text();
void set_clipboard_text(std::string_view text);

}  // namespace sdl
}  // namespace ui
