#include "ui/src/platform/sdl/sdl_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <cairo.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/src/session_bus.h"
#include "platform/src/utf8.h"
#include "ui/src/input_handler.h"
#include "ui/src/platform/sdl/sdl_keys.h"
#include "ui/src/platform/sdl/sdl_lone_reads.h"
#include "ui/src/platform/sdl/sdl_x11_drag.h"
#include "ui/src/platform/sdl/sdl_x11_errors.h"
#include "ui/src/renderer/cairo.h"
#include "ui/src/scene.h"

namespace ui::sdl {

namespace {

std::atomic<uint32_t> wake_event{0};

// The window's surface is memory shared with the display server, whose pages the kernel gives
// at their first touch: at the window's size most of the time the first frame takes to paint.
// A thread of its own asks for them all while that frame is built, so its painting finds them
// there. Only the pages' mapping is made, never their content, so it does no harm if the
// surface has meanwhile gone (the call then fails) or been made again.
void map_surface_pages(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr || surface->pixels == nullptr) return;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(surface->pixels);
  const std::uintptr_t first = start & ~(page - 1);
  const std::uintptr_t end = start + std::size_t(surface->pitch) * std::size_t(surface->h);
  std::thread([first, end] {
    (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
  }).detach();
}

uint32_t window_id_of(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT: return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_TEXTEDITING: return e.edit.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    case SDL_DROPFILE:
    case SDL_DROPCOMPLETE: return e.drop.windowID;
    default: return 0;
  }
}

std::optional<MouseButton> button_from(uint8_t b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    case SDL_BUTTON_X1: return MouseButton::Back;
    case SDL_BUTTON_X2: return MouseButton::Forward;
    default: return std::nullopt;
  }
}

std::optional<MouseButton> pressed_from(uint32_t state) {
  if (state & SDL_BUTTON_LMASK) return MouseButton::Left;
  if (state & SDL_BUTTON_RMASK) return MouseButton::Right;
  if (state & SDL_BUTTON_MMASK) return MouseButton::Middle;
  return std::nullopt;
}

SDL_SystemCursor system_cursor(CursorStyle style) {
  switch (style) {
    case CursorStyle::Arrow: return SDL_SYSTEM_CURSOR_ARROW;
    case CursorStyle::IBeam: return SDL_SYSTEM_CURSOR_IBEAM;
    case CursorStyle::PointingHand: return SDL_SYSTEM_CURSOR_HAND;
    case CursorStyle::ResizeLeftRight:
    case CursorStyle::ResizeColumn: return SDL_SYSTEM_CURSOR_SIZEWE;
    case CursorStyle::ResizeUpDown:
    case CursorStyle::ResizeRow: return SDL_SYSTEM_CURSOR_SIZENS;
    case CursorStyle::Crosshair: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case CursorStyle::OperationNotAllowed: return SDL_SYSTEM_CURSOR_NO;
    case CursorStyle::ClosedHand: return SDL_SYSTEM_CURSOR_SIZEALL;
    case CursorStyle::OpenHand: return SDL_SYSTEM_CURSOR_HAND;
  }
  return SDL_SYSTEM_CURSOR_ARROW;
}

// Window-system pixels to logical ones: `zoom` is the desktop's scale where the window system
// itself does not scale (GDK_SCALE on X11, or QV_UI_SCALE).
Point mouse_point(int x, int y, float zoom) { return {px(float(x) / zoom), px(float(y) / zoom)}; }

float desktop_zoom() {
  // Only X11 leaves the desktop's scale to the application.
  const char* driver = SDL_GetCurrentVideoDriver();
  bool x11 = driver != nullptr && std::string_view(driver) == "x11";
  for (const char* name : {"QV_UI_SCALE", "GDK_SCALE"}) {
    if (!x11 && std::string_view(name) == "GDK_SCALE") continue;
    const char* value = std::getenv(name);
    if (value == nullptr || *value == 0) continue;
    char* end = nullptr;
    float v = std::strtof(value, &end);
    if (end != value && v >= 0.5f && v <= 4.0f) return v;
  }
  return 1.0f;
}

// SDL connects to the session bus while its video starts and waits without end for a bus that
// takes the connection and never answers, and as long again as the application's own connection
// took for one that answers late. The bus is asked first, within the application's own limit;
// while one that did not answer, or answered too late to be waited for twice within that limit,
// is withheld, SDL finds an address that fails at once, and it never tries the bus again. The
// variable is put back for everything else. Once the video has started, SDL is done with the bus
// and nothing is asked.
class SessionBusWithheld {
 public:
  SessionBusWithheld() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 || platform::session_bus_leaves_room_for_another()) return;
    if (const char* named = std::getenv(kVariable); named != nullptr) saved_ = named;
    withheld_ = setenv(kVariable, "disabled:", 1) == 0;
  }
  ~SessionBusWithheld() {
    if (!withheld_) return;
    if (saved_) {
      setenv(kVariable, saved_->c_str(), 1);
    } else {
      unsetenv(kVariable);
    }
  }
  SessionBusWithheld(const SessionBusWithheld&) = delete;
  SessionBusWithheld& operator=(const SessionBusWithheld&) = delete;

 private:
  static constexpr const char* kVariable = "DBUS_SESSION_BUS_ADDRESS";
  std::optional<std::string> saved_;
  bool withheld_ = false;
};

}  // namespace

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texture_w = 0, texture_h = 0;
  CairoRenderer cairo;
  std::function<bool(const WindowEvent&)> handler;
  InputHandler* input = nullptr;
  std::unordered_map<int, SDL_Cursor*> cursors;
  std::vector<std::filesystem::path> dropped;
  // The answer to files dragged over the X window (none elsewhere), and where they were last.
  std::unique_ptr<X11DropTarget> drop_target;
  Point drag_point;
  bool files_dragged = false;
  bool closed = false;
  bool presented = false;
  float zoom = 1;
  std::atomic<bool> redraw{false};
  Modifiers last_modifiers;

  ~Impl() {
    drop_target.reset();
    for (auto& [style, cursor] : cursors) SDL_FreeCursor(cursor);
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (window) registry().erase(SDL_GetWindowID(window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // The open windows by SDL id: events are queued for the whole process and sorted here.
  static std::unordered_map<uint32_t, Impl*>& registry() {
    static std::unordered_map<uint32_t, Impl*> windows;
    return windows;
  }

  bool send(const WindowEvent& event) { return handler ? handler(event) : false; }
  void dispatch(const SDL_Event& e);
  void deliver_text(const std::string& text) {
    if (send(TextInputEvent{text}) || input == nullptr) return;
    input->replace_text_in_range(std::nullopt, text);
    update_input_rect();
  }
  void update_input_rect();
  // Paints a frame into the window's surface and shows it; false when the window's renderer
  // does not draw into that surface, or it has no form cairo can paint in.
  bool present_on_surface(const Scene& scene, Rgba background, int w, int h, float scale);
  void hear_drag(X11DragMessage message);
  void check_modifiers() {
    Modifiers now = modifiers_from(uint16_t(SDL_GetModState()));
    if (now != last_modifiers) {
      last_modifiers = now;
      send(ModifiersChangedEvent{now});
    }
  }
};

void Window::Impl::update_input_rect() {
  if (input == nullptr) return;
  auto selected = input->selected_text_range();
  if (!selected) return;
  auto bounds = input->bounds_for_range(selected->range);
  if (!bounds) return;
  SDL_Rect rect{int(bounds->left().f() * zoom), int(bounds->top().f() * zoom),
                std::max(1, int(bounds->size.width.f() * zoom)),
                std::max(1, int(bounds->size.height.f() * zoom))};
  SDL_SetTextInputRect(&rect);
}

void Window::Impl::hear_drag(X11DragMessage message) {
  if (const auto* entered = std::get_if<x11_drag::Entered>(&message)) {
    // A drag that comes in place of one whose source went without a word ends that one.
    if (std::exchange(files_dragged, entered->files) && !entered->files) send(FileDragEndEvent{});
  } else if (const auto* moved = std::get_if<x11_drag::Moved>(&message)) {
    drag_point = mouse_point(moved->x, moved->y, zoom);
    if (files_dragged) send(FileDragEvent{drag_point});
  } else if (auto* dropped = std::get_if<x11_drag::Dropped>(&message)) {
    send(FileDropEvent{drag_point, std::move(dropped->files)});
  } else if (std::exchange(files_dragged, false)) {
    send(FileDragEndEvent{});
  }
}

void Window::Impl::dispatch(const SDL_Event& e) {
  Modifiers mods = modifiers_from(uint16_t(SDL_GetModState()));
  switch (e.type) {
    case SDL_QUIT:
      closed = true;
      send(WindowCloseRequested{});
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          int w = 0, h = 0;
          SDL_GetWindowSize(window, &w, &h);
          int ow = w, oh = h;
          SDL_GetRendererOutputSize(renderer, &ow, &oh);
          send(WindowResized{{px(float(w) / zoom), px(float(h) / zoom)},
                             (w > 0 ? float(ow) / float(w) : 1.0f) * zoom});
          send(RedrawRequested{});
          break;
        }
        case SDL_WINDOWEVENT_EXPOSED: send(RedrawRequested{}); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: send(WindowFocusChanged{true}); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: send(WindowFocusChanged{false}); break;
        case SDL_WINDOWEVENT_LEAVE: {
          int x = 0, y = 0;
          SDL_GetMouseState(&x, &y);
          send(MouseExitEvent{mouse_point(x, y, zoom)});
          break;
        }
        case SDL_WINDOWEVENT_CLOSE:
          closed = true;
          send(WindowCloseRequested{});
          break;
        default: break;
      }
      break;
    case SDL_KEYDOWN: {
      check_modifiers();
      auto keystroke = keystroke_from(e.key.keysym.sym, e.key.keysym.mod);
      // The text a key types is queued right behind it; taking it from there gives the
      // character of the person's keyboard layout, not of a fixed table.
      std::optional<std::string> typed;
      SDL_Event next;
      if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
          next.type == SDL_TEXTINPUT) {
        SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
        typed = std::string(next.text.text);
      }
      if (!keystroke) {
        if (typed) deliver_text(*typed);
        break;
      }
      if (!keystroke->modifiers.any_command()) keystroke->key_char = typed;
      bool used = send(KeyDownEvent{*keystroke, e.key.repeat != 0});
      if (!used && typed && input != nullptr && !keystroke->modifiers.any_command()) {
        input->replace_text_in_range(std::nullopt, *typed);
        update_input_rect();
      }
      break;
    }
    case SDL_KEYUP: {
      check_modifiers();
      if (auto keystroke = keystroke_from(e.key.keysym.sym, e.key.keysym.mod))
        send(KeyUpEvent{*keystroke});
      break;
    }
    case SDL_TEXTINPUT: deliver_text(e.text.text); break;
    case SDL_TEXTEDITING:
      if (input != nullptr) {
        std::string_view composing = e.edit.text;
        if (composing.empty()) {
          if (input->marked_text_range())
            input->replace_and_mark_text_in_range(std::nullopt, "", std::nullopt);
          input->unmark_text();
        } else {
          // SDL counts the composition's cursor in characters; the field counts UTF-16.
          size_t start = size_t(std::max(e.edit.start, 0));
          size_t end = start + size_t(std::max(e.edit.length, 0));
          Utf16Range selected{platform::utf16_units_for_code_points(composing, start),
                              platform::utf16_units_for_code_points(composing, end)};
          input->replace_and_mark_text_in_range(std::nullopt, composing, selected);
        }
        update_input_rect();
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      auto button = button_from(e.button.button);
      if (!button) break;
      Point at = mouse_point(e.button.x, e.button.y, zoom);
      int clicks = std::max<int>(e.button.clicks, 1);
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        send(MouseDownEvent{*button, at, mods, clicks});
      } else {
        send(MouseUpEvent{*button, at, mods, clicks});
      }
      break;
    }
    case SDL_MOUSEMOTION:
      send(MouseMoveEvent{mouse_point(e.motion.x, e.motion.y, zoom), pressed_from(e.motion.state),
                          mods});
      break;
    case SDL_MOUSEWHEEL: {
      float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      const ScrollDelta delta =
          ScrollDelta::wheel_notches({px(-e.wheel.preciseX * flip), px(e.wheel.preciseY * flip)});
      send(ScrollWheelEvent{mouse_point(e.wheel.mouseX, e.wheel.mouseY, zoom), delta, mods});
      break;
    }
    case SDL_SYSWMEVENT:
      if (drop_target != nullptr)
        if (auto drag = drop_target->read(e)) hear_drag(std::move(*drag));
      break;
    case SDL_DROPFILE:
      if (e.drop.file != nullptr) {
        dropped.emplace_back(e.drop.file);
        SDL_free(e.drop.file);
      }
      break;
    case SDL_DROPCOMPLETE:
      if (!dropped.empty()) {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        send(FileDropEvent{mouse_point(x, y, zoom), std::move(dropped)});
        dropped.clear();
      }
      break;
    default: break;
  }
}

Window::Window() = default;
Window::~Window() = default;

std::expected<std::unique_ptr<Window>, std::string> Window::open(const WindowOptions& options) {
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The window's own framebuffer (shared memory on X11) takes the CPU-drawn frames directly.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Its start reads the locale's tables on this thread alone (sdl_lone_reads.h).
  const bool started = [] {
    const SessionBusWithheld bus;
    const LoneReads lone;
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }();
  if (!started) {
    return std::unexpected(std::string("the window system could not start: ") + SDL_GetError());
  }
  // Without a display SDL falls back to drivers that show nothing; a window nobody can see is
  // no window, unless such a driver was asked for by name.
  const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return std::unexpected(std::string("there is no display to show the window on"));
  }
  if (wake_event.load() == 0) wake_event.store(SDL_RegisterEvents(1));
  std::unique_ptr<Window> out(new Window());
  out->impl_ = std::make_unique<Impl>();
  Impl& im = *out->impl_;
  uint32_t flags = SDL_WINDOW_ALLOW_HIGHDPI | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
  int pos = options.centered ? int(SDL_WINDOWPOS_CENTERED) : int(SDL_WINDOWPOS_UNDEFINED);
  im.zoom = desktop_zoom();
  im.window =
      SDL_CreateWindow(options.title.c_str(), pos, pos, int(options.size.width.f() * im.zoom),
                       int(options.size.height.f() * im.zoom), flags);
  if (im.window == nullptr)
    return std::unexpected(std::string("the window could not be opened: ") + SDL_GetError());
  if (options.min_size) {
    SDL_SetWindowMinimumSize(im.window, int(options.min_size->width.f() * im.zoom),
                             int(options.min_size->height.f() * im.zoom));
  }
  // Frames are drawn by cairo on the CPU; the software renderer only copies them to the window,
  // with no GPU driver to load.
  im.renderer = SDL_CreateRenderer(im.window, -1, SDL_RENDERER_SOFTWARE);
  if (im.renderer == nullptr) im.renderer = SDL_CreateRenderer(im.window, -1, 0);
  if (im.renderer == nullptr)
    return std::unexpected(std::string("the window cannot be drawn: ") + SDL_GetError());
  map_surface_pages(im.window);
  Impl::registry()[SDL_GetWindowID(im.window)] = &im;
  SDL_StartTextInput();
  if (out->native_id() != 0) guard_x11_errors();
  im.drop_target = X11DropTarget::attach(im.window);
  return out;
}

void Window::on_event(std::function<bool(const WindowEvent&)> handler) {
  impl_->handler = std::move(handler);
}

void Window::set_input_handler(InputHandler* handler) {
  impl_->input = handler;
  impl_->update_input_rect();
}

bool Window::pump(std::optional<std::chrono::milliseconds> wait) {
  SDL_Event e;
  // A wait without end sleeps on the display's connection until an event or a wake comes.
  const int timeout = wait ? int(std::clamp<int64_t>(wait->count(), 0, INT_MAX)) : -1;
  bool got = SDL_WaitEventTimeout(&e, timeout) != 0;
  x11_events_answered();
  auto& windows = Impl::registry();
  while (got) {
    if (e.type != wake_event.load()) {
      uint32_t id = window_id_of(e);
      if (id == 0) {
        // A handler may open a window meanwhile; walk a copy.
        std::vector<Impl*> all;
        for (auto& [key, window] : windows) all.push_back(window);
        for (Impl* window : all) window->dispatch(e);
      } else if (auto found = windows.find(id); found != windows.end()) {
        found->second->dispatch(e);
      } else if (e.type == SDL_DROPFILE && e.drop.file != nullptr) {
        SDL_free(e.drop.file);
      }
    }
    got = SDL_PollEvent(&e) != 0;
    x11_events_answered();
  }
  std::vector<Impl*> all;
  for (auto& [key, window] : windows) all.push_back(window);
  for (Impl* window : all) {
    if (window->redraw.exchange(false)) window->send(RedrawRequested{});
  }
  return !impl_->closed;
}

namespace {

// Paints `scene` over `background` straight into pixels of 32 bits each in native order: a
// texture's or the window surface's, whichever the frame is shown from.
void paint_into(CairoRenderer& cairo, const Scene& scene, Rgba background, void* pixels, int pitch,
                int w, int h, float scale, cairo_format_t format) {
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels), format, w, h, pitch);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgba(cr, background.r, background.g, background.b, 1);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_scale(cr, scale, scale);
  cairo.render(scene, cr, scale);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
}

// The cairo format that draws a surface of `format` in place, if any.
std::optional<cairo_format_t> cairo_format_of(uint32_t format) {
  if (format == SDL_PIXELFORMAT_ARGB8888) return CAIRO_FORMAT_ARGB32;
  if (format == SDL_PIXELFORMAT_RGB888) return CAIRO_FORMAT_RGB24;
  return std::nullopt;
}

}  // namespace

bool Window::Impl::present_on_surface(const Scene& scene, Rgba background, int w, int h,
                                      float scale) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) == 0)
    return false;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr || surface->w != w || surface->h != h) return false;
  const auto format = cairo_format_of(surface->format->format);
  if (!format || SDL_LockSurface(surface) != 0) return false;
  paint_into(cairo, scene, background, surface->pixels, surface->pitch, w, h, scale, *format);
  SDL_UnlockSurface(surface);
  return SDL_UpdateWindowSurface(window) == 0;
}

void Window::present(const Scene& scene, Rgba background) {
  Impl& im = *impl_;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(im.renderer, &w, &h);
  if (w <= 0 || h <= 0) return;
  // The first frame has none before it to keep. The software renderer draws into the window's
  // own surface, so the first frame is painted there and shown as it is: no texture is made,
  // filled and copied before the window shows anything.
  if (!im.presented && im.present_on_surface(scene, background, w, h, scale_factor())) {
    im.presented = true;
    return;
  }
  if (im.texture == nullptr || w != im.texture_w || h != im.texture_h) {
    if (im.texture) SDL_DestroyTexture(im.texture);
    im.texture =
        SDL_CreateTexture(im.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    im.texture_w = w;
    im.texture_h = h;
    if (im.texture == nullptr) {
      std::fprintf(stderr, "sdl: the frame texture could not be made: %s\n", SDL_GetError());
      return;
    }
    // Every pixel of a frame is opaque and the texture covers the output: it is copied, not
    // blended, and nothing under it needs clearing.
    SDL_SetTextureBlendMode(im.texture, SDL_BLENDMODE_NONE);
  }
  // The renderer keeps the last frame and paints only what changed on it; the frame is then
  // copied into the texture, whose pixels do not last from one lock to the next. A first frame
  // the window's surface could not take is painted straight into the texture.
  const float scale = scale_factor();
  const Size logical{px(float(w) / scale), px(float(h) / scale)};
  const bool through_image = int(std::ceil(logical.width.f() * scale)) == w &&
                             int(std::ceil(logical.height.f() * scale)) == h && im.presented;
  im.presented = true;
  const CairoImage frame =
      through_image ? im.cairo.render_image(scene, logical, scale, background.with_alpha(1))
                    : CairoImage();
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(im.texture, nullptr, &pixels, &pitch) != 0) return;
  if (through_image) {
    cairo_surface_flush(frame.surface());
    const unsigned char* src = cairo_image_surface_get_data(frame.surface());
    const int stride = cairo_image_surface_get_stride(frame.surface());
    for (int y = 0; y < h; ++y)
      std::memcpy(static_cast<unsigned char*>(pixels) + std::size_t(y) * pitch,
                  src + std::size_t(y) * stride, std::size_t(w) * 4);
  } else {
    // ARGB8888 in native order is cairo's ARGB32, so cairo draws straight into the texture.
    paint_into(im.cairo, scene, background, pixels, pitch, w, h, scale, CAIRO_FORMAT_ARGB32);
  }
  SDL_UnlockTexture(im.texture);
  SDL_RenderCopy(im.renderer, im.texture, nullptr, nullptr);
  SDL_RenderPresent(im.renderer);
}

void Window::request_redraw() {
  impl_->redraw = true;
  wake();
}

void Window::wake() {
  uint32_t type = wake_event.load();
  if (type == 0 || type == uint32_t(-1)) return;
  SDL_Event e{};
  e.type = type;
  SDL_PushEvent(&e);
}

Size Window::size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(impl_->window, &w, &h);
  return {px(float(w) / impl_->zoom), px(float(h) / impl_->zoom)};
}

float Window::scale_factor() const {
  int w = 0, h = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(impl_->window, &w, &h);
  SDL_GetRendererOutputSize(impl_->renderer, &ow, &oh);
  return (w > 0 && ow > 0 ? float(ow) / float(w) : 1.0f) * impl_->zoom;
}

Point Window::mouse_position() const {
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  return mouse_point(x, y, impl_->zoom);
}

Modifiers Window::modifiers() const { return modifiers_from(uint16_t(SDL_GetModState())); }

void Window::set_title(std::string_view title) {
  SDL_SetWindowTitle(impl_->window, std::string(title).c_str());
}

void Window::set_cursor(CursorStyle cursor) {
  SDL_Cursor*& c = impl_->cursors[int(cursor)];
  if (c == nullptr) c = SDL_CreateSystemCursor(system_cursor(cursor));
  if (c != nullptr) SDL_SetCursor(c);
}

bool Window::focused() const {
  return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void Window::raise() { SDL_RaiseWindow(impl_->window); }

uint64_t Window::native_id() const {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(impl_->window, &info)) return 0;
  if (info.subsystem == SDL_SYSWM_X11) return uint64_t(info.info.x11.window);
  return 0;
}

std::optional<std::string> clipboard_text() {
  if (!SDL_HasClipboardText()) return std::nullopt;
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return std::nullopt;
  std::string out(text);
  SDL_free(text);
  return out;
}

void set_clipboard_text(std::string_view text) { SDL_SetClipboardText(std::string(text).c_str()); }

}  // namespace ui::sdl
