#pragma once
// The application on the UI thread: entities, windows, globals, actions and the key map,
// the executor, effects flushed after the outermost update, quit hooks and platform services.

#include <any>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "ui/src/channel.h"
#include "ui/src/entity.h"
#include "ui/src/executor.h"
#include "ui/src/keymap.h"
#include "ui/src/platform.h"
#include "ui/src/subscription.h"

namespace ui {

class Window;
class AnyElement;
using WindowId = uint64_t;

struct WindowError {
  enum Kind { NotFound, WrongRootType } kind = NotFound;
  std::string to_string() const {
    return kind == NotFound ? "window not found" : "the type of the window's root view has changed";
  }
};

// Names a window without keeping it.
struct WindowHandle {
  WindowId id = 0;
  template <class F>
  auto update(App& app, F&& fn) const;  // fn(Window&, App&)
  bool operator==(const WindowHandle&) const = default;
};

// A view: an entity whose state renders an element tree.
struct AnyView {
  EntityId id = 0;
  std::function<AnyElement(Window&, App&)> render;
  std::shared_ptr<void> keep_alive;  // the strong handle
  const std::type_info* type = nullptr;
  explicit operator bool() const { return bool(render); }
};

namespace detail {
struct AppLink {
  App* app;
};
struct Listener {
  std::function<void(const void*)> fn;
  bool alive = true;
};
}  // namespace detail

class App {
 public:
  explicit App(std::unique_ptr<Platform> platform);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // ---- entities ----
  template <class T, class F>
  Entity<T> new_entity(F&& build);  // build(Context<T>&) -> T
  template <class T>
  Entity<T> insert_entity(T value);
  template <class T, class F>
  decltype(auto) update_entity(const Entity<T>& e, F&& fn);
  void notify(EntityId id);

  // ---- events between entities ----
  template <class E>
  void emit_from(EntityId emitter, E event);
  Subscription add_subscriber(EntityId emitter, std::type_index event,
                              std::function<void(const void*)> fn);
  Subscription add_observer(EntityId observed, std::function<void()> fn);
  Subscription add_release_observer(EntityId observed, std::function<void()> fn);

  // ---- effects ----
  void defer(std::function<void(App&)> fn);
  void begin_update() { ++pending_updates_; }
  void end_update();
  bool flushing() const { return flushing_; }

  // ---- propagation of the event being dispatched ----
  void stop_propagation() { propagate_ = false; }
  void propagate() { propagate_ = true; }
  bool propagating() const { return propagate_; }
  void set_propagating(bool v) { propagate_ = v; }

  // ---- globals ----
  template <class T>
  void set_global(T value) {
    globals_[std::type_index(typeid(T))] = std::make_shared<T>(std::move(value));
  }
  template <class T>
  bool has_global() const {
    return globals_.count(std::type_index(typeid(T))) > 0;
  }
  template <class T>
  T* try_global() {
    auto it = globals_.find(std::type_index(typeid(T)));
    return it == globals_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <class T>
  T& global() {
    T* g = try_global<T>();
    if (!g) {
      std::fprintf(stderr, "ui: no global of type %s\n", typeid(T).name());
      std::abort();
    }
    return *g;
  }
  template <class T>
  T& default_global() {
    if (!has_global<T>()) set_global(T{});
    return global<T>();
  }

  // ---- actions and keys ----
  Keymap& keymap() { return keymap_; }
  void bind_keys(std::vector<KeyBinding> bindings) { keymap_.add(std::move(bindings)); }
  // Runs before key bindings for every keystroke in every window; returning true consumes it.
  Subscription intercept_keystrokes(std::function<bool(const Keystroke&, Window&, App&)> fn);
  bool run_interceptors(const Keystroke& k, Window& w);
  // Actions dispatched with no window focus path reach these.
  Subscription on_global_action(ActionTypeId type, std::function<void(const Action&, App&)> fn);
  bool dispatch_global_action(const Action& action);
  bool has_global_action(ActionTypeId type) const;

  // ---- executor ----
  Executor& executor() { return *executor_; }
  Instant now() const { return executor_->now(); }
  Task spawn(std::function<void(App&)> job);
  Task timer(Duration delay, std::function<void(App&)> job);
  Task repeat(Duration first, std::function<std::optional<Duration>(App&)> step);
  template <class T, class Each>
  Task receive(Receiver<T> rx, Each each, std::function<void(App&)> closed = {});
  // Runs what is ready, then draws the windows that asked for a frame.
  void run_until_parked();
  // The least time between two frames of a window that no input asked for (zero, as at the
  // start: a frame whenever one is asked for). A loop that keeps the pace sets its display's
  // refresh interval, so that a flood of work is not spent on frames nobody sees.
  void set_frame_interval(Duration interval) { frame_interval_ = interval; }
  // When the next frame held back by the pace may be drawn, if a window holds one back.
  std::optional<Instant> next_frame_due();

  // ---- windows ----
  WindowHandle open_window(const WindowOptions& options,
                           std::function<AnyView(Window&, App&)> build_root);
  // Opens a window whose root view V is built by build(Window&, Context<V>&) -> V.
  template <class V, class F>
  WindowHandle open_window_with(const WindowOptions& options, F build);
  Window* window(WindowId id);
  std::vector<WindowHandle> windows() const;
  void close_window(WindowId id);
  void refresh_windows();
  // The window whose event or frame is being handled, if any.
  Window* active_window() { return active_window_; }
  void set_active_window(Window* w) { active_window_ = w; }

  // ---- platform services ----
  Platform& platform() { return *platform_; }
  TextMeasurer& text_measurer() { return *measurer_; }
  void write_clipboard(ClipboardItem item) { platform_->write_clipboard(std::move(item)); }
  // The clipboard's content arrives through the returned channel, on the UI thread's executor,
  // once its owner has handed it over (or failed to); the window draws and answers meanwhile.
  Receiver<std::optional<ClipboardItem>> read_clipboard();
  // The answer (why it could not be opened, if it could not) arrives through the returned
  // channel, on the UI thread's executor; a caller that need not know drops it.
  Receiver<OpenUrlAnswer> open_url(const std::string& url);
  // The answer arrives through the returned channel, on the UI thread's executor.
  Receiver<PathPromptAnswer> prompt_for_paths(const PathPromptOptions& options);

  // ---- quitting ----
  Subscription on_quit(std::function<void(App&)> fn);
  void quit();
  bool quit_requested() const { return quit_requested_; }

  // Internal: an entity's last strong handle was dropped.
  void entity_released(EntityId id);

 private:
  void flush_effects();
  struct SubscriberSet;

  std::unique_ptr<Platform> platform_;
  std::unique_ptr<Executor> executor_;
  std::unique_ptr<TextMeasurer> measurer_;
  std::shared_ptr<detail::AppLink> link_;
  EntityId next_entity_ = 1;
  WindowId next_window_ = 1;

  int pending_updates_ = 0;
  Duration frame_interval_{};
  bool flushing_ = false;
  bool propagate_ = true;
  std::vector<std::function<void(App&)>> effects_;

  using Listeners = std::vector<std::shared_ptr<detail::Listener>>;
  std::unordered_map<EntityId,
                     std::vector<std::pair<std::type_index, std::shared_ptr<detail::Listener>>>>
      subscribers_;
  std::unordered_map<EntityId, Listeners> observers_;
  std::unordered_map<EntityId, Listeners> release_observers_;
  Listeners quit_hooks_;
  std::vector<std::shared_ptr<std::function<bool(const Keystroke&, Window&, App&)>>> interceptors_;
  std::vector<std::pair<ActionTypeId, std::shared_ptr<std::function<void(const Action&, App&)>>>>
      global_actions_;

  std::unordered_map<std::type_index, std::shared_ptr<void>> globals_;
  Keymap keymap_;
  std::vector<std::unique_ptr<Window>> windows_;
  // Closed windows live until the loop comes back: a listener may close its own window.
  std::vector<std::unique_ptr<Window>> closed_windows_;
  Window* active_window_ = nullptr;
  bool quit_requested_ = false;
};

}  // namespace ui

#include "ui/src/context.h"
#include "ui/src/window.h"
