/*
 * Runs the application's update cycle: changes queue effects, and the effects run when the
 * outermost update ends. Jobs from the executor and the building of a window's root are wrapped in
 * begin_update and end_update, so what they queue runs after them as one batch. run_until_parked
 * alternates ready jobs with drawing dirty windows. Listeners are held by shared pointers and
 * called from copied or detached lists, so a callback may add or end registrations while a list is
 * being walked.
 */
#include "ui/src/app.h"

#include <cxxabi.h>
#include <algorithm>

#include "ui/src/text_measurer.h"

namespace ui {

namespace detail {
void fail_reentrant_update(const char* type_name) {
  int status = 0;
  char* readable = abi::__cxa_demangle(type_name, nullptr, nullptr, &status);
  std::fprintf(stderr, "ui: entity of type %s updated while already being updated\n",
               status == 0 && readable ? readable : type_name);
  // The demangler allocates its result with malloc, so it is released with free; a null result
  // after a failure is fine here.
  std::free(readable);
  std::abort();
}
void entity_released(const std::weak_ptr<AppLink>& app, EntityId id) {
  if (auto link = app.lock()) link->app->entity_released(id);
}
}  // namespace detail

// executor_ and measurer_ are built from platform_, which must stay declared ahead of them, since
// members initialize in declaration order.
App::App(std::unique_ptr<Platform> platform)
    : platform_(std::move(platform)),
      executor_(std::make_unique<Executor>(platform_->virtual_clock())),
      measurer_(platform_->make_text_measurer()),
      link_(std::make_shared<detail::AppLink>(detail::AppLink{this})) {}

App::~App() {
  // Entities released from here on must not call back into a half-destroyed application.
  link_.reset();
  // Views released here may end subscriptions that look their window up: let them find none.
  auto windows = std::move(windows_);
  windows_.clear();
  windows.clear();
  auto closed = std::move(closed_windows_);
  closed_windows_.clear();
  closed.clear();
  // Globals go after the windows, so a view being destroyed can still read them.
  globals_.clear();
}

// Observers run from the effect queue, not inside this call, unless no update is open: then
// end_update flushes before notify returns. Notifications are not merged, so two calls for one
// entity run its observers twice.
void App::notify(EntityId id) {
  begin_update();
  effects_.push_back([id](App& app) {
    app.refresh_windows();
    auto it = app.observers_.find(id);
    if (it == app.observers_.end()) return;
    // Copied because an observer may register another one or release the entity, and either
    // changes the map.
    auto list = it->second;
    for (auto& l : list)
      if (l->alive) l->fn(nullptr);
  });
  end_update();
}

namespace {
template <class Map>
Subscription add_listener(Map& map, EntityId id, std::function<void(const void*)> fn) {
  auto l = std::make_shared<detail::Listener>(detail::Listener{std::move(fn), true});
  map[id].push_back(l);
  std::weak_ptr<detail::Listener> weak = l;
  return Subscription([weak] {
    // Ending a subscription only clears the flag. A pass already under way checks it before each
    // call, so a listener cancelled by an earlier one is skipped; the entry itself stays in the
    // list for now.
    if (auto s = weak.lock()) s->alive = false;
  });
}
void prune(std::vector<std::shared_ptr<detail::Listener>>& v) {
  std::erase_if(v, [](const auto& l) { return !l->alive; });
}
}  // namespace

Subscription App::add_subscriber(EntityId emitter, std::type_index event,
                                 std::function<void(const void*)> fn) {
  auto l = std::make_shared<detail::Listener>(detail::Listener{std::move(fn), true});
  auto& list = subscribers_[emitter];
  // Entries of ended subscriptions are dropped here, when the same emitter gains a subscriber, or
  // with the whole list when the emitter is released.
  std::erase_if(list, [](const auto& p) { return !p.second->alive; });
  list.emplace_back(event, l);
  std::weak_ptr<detail::Listener> weak = l;
  return Subscription([weak] {
    if (auto s = weak.lock()) s->alive = false;
  });
}

Subscription App::add_observer(EntityId observed, std::function<void()> fn) {
  prune(observers_[observed]);
  return add_listener(observers_, observed, [fn = std::move(fn)](const void*) { fn(); });
}

Subscription App::add_release_observer(EntityId observed, std::function<void()> fn) {
  return add_listener(release_observers_, observed, [fn = std::move(fn)](const void*) { fn(); });
}

void App::entity_released(EntityId id) {
  subscribers_.erase(id);
  observers_.erase(id);
  auto it = release_observers_.find(id);
  if (it == release_observers_.end()) return;
  // Detached from the map before the calls, so a listener that releases another entity or adds a
  // release observer cannot disturb this loop.
  auto list = std::move(it->second);
  release_observers_.erase(it);
  for (auto& l : list)
    if (l->alive) l->fn(nullptr);
}

void App::defer(std::function<void(App&)> fn) {
  begin_update();
  effects_.push_back(std::move(fn));
  end_update();
}

void App::end_update() {
  // Only the outermost end flushes. A notify inside a spawned job takes the count from 1 to 2 and
  // back to 1; the job's own end_update brings it to 0 and runs the effect.
  if (--pending_updates_ == 0 && !flushing_) flush_effects();
}

void App::flush_effects() {
  flushing_ = true;
  // Holds the count above zero, so updates made by effects append to the queue instead of starting
  // a nested flush.
  ++pending_updates_;
  // The size is read again on each pass, so effects queued by effects run in this same flush, in
  // order.
  for (size_t i = 0; i < effects_.size(); ++i) {
    // Moved out before the call: an effect that queues another can reallocate the vector and would
    // otherwise destroy the function being run.
    auto fn = std::move(effects_[i]);
    fn(*this);
  }
  effects_.clear();
  --pending_updates_;
  flushing_ = false;
}

Subscription App::intercept_keystrokes(std::function<bool(const Keystroke&, Window&, App&)> fn) {
  auto p = std::make_shared<std::function<bool(const Keystroke&, Window&, App&)>>(std::move(fn));
  interceptors_.push_back(p);
  std::weak_ptr<std::function<bool(const Keystroke&, Window&, App&)>> weak = p;
  return Subscription([this, weak] {
    auto s = weak.lock();
    std::erase_if(interceptors_, [&](const auto& x) { return x == s; });
  });
}

bool App::run_interceptors(const Keystroke& k, Window& w) {
  // The copy shares ownership of the callbacks, so one that ends its own subscription is not
  // destroyed while it runs. They run in the order registered, and the first to return true stops
  // the rest.
  auto list = interceptors_;
  for (auto& f : list)
    if ((*f)(k, w, *this)) return true;
  return false;
}

Subscription App::on_global_action(ActionTypeId type, std::function<void(const Action&, App&)> fn) {
  auto p = std::make_shared<std::function<void(const Action&, App&)>>(std::move(fn));
  global_actions_.emplace_back(type, p);
  std::weak_ptr<std::function<void(const Action&, App&)>> weak = p;
  return Subscription([this, weak] {
    auto s = weak.lock();
    std::erase_if(global_actions_, [&](const auto& x) { return x.second == s; });
  });
}

bool App::has_global_action(ActionTypeId type) const {
  return std::any_of(global_actions_.begin(), global_actions_.end(),
                     [&](const auto& entry) { return entry.first == type; });
}

bool App::dispatch_global_action(const Action& action) {
  auto list = global_actions_;
  // The newest registration goes first. With A registered before B, B runs, and A runs only if B
  // calls propagate().
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (it->first != action.type_id()) continue;
    // Reset before each handler: handling an action consumes it by default, and a handler must
    // call propagate() to pass it on.
    propagate_ = false;
    (*it->second)(action, *this);
    if (!propagate_) return true;
  }
  return false;
}

Task App::spawn(std::function<void(App&)> job) {
  return executor_->spawn([this, job = std::move(job)] {
    begin_update();
    job(*this);
    end_update();
  });
}

Task App::timer(Duration delay, std::function<void(App&)> job) {
  return executor_->timer(delay, [this, job = std::move(job)] {
    begin_update();
    job(*this);
    end_update();
  });
}

Task App::repeat(Duration first, std::function<std::optional<Duration>(App&)> step) {
  return executor_->repeat(first, [this, step = std::move(step)] {
    begin_update();
    // The delay is kept across end_update, so the effects of this step are flushed before the
    // executor learns when to run the next one.
    auto next = step(*this);
    end_update();
    return next;
  });
}

void App::run_until_parked() {
  // An open update means a window's code may still be on the stack, so closed windows are
  // destroyed only when the count is zero.
  if (pending_updates_ == 0) closed_windows_.clear();
  // A frame's listeners can ask for another frame, so a few rounds settle what they started. A
  // stream of events from other threads would never settle: past these rounds what keeps
  // arriving waits for the next turn, and the window takes its input in between.
  for (int round = 0; round < 4; ++round) {
    bool ran = executor_->run_ready();
    bool drew = false;
    const Instant now = executor_->now();
    for (size_t i = 0; i < windows_.size(); ++i) {
      Window* w = windows_[i].get();
      // A dirty window that is not yet due does not count as drawn, so the loop can stop with it
      // pending; next_frame_due tells when to come back.
      if (w->dirty() && w->frame_due(now, frame_interval_)) {
        w->draw();
        drew = true;
      }
    }
    if (!ran && !drew) return;
  }
}

std::optional<Instant> App::next_frame_due() {
  std::optional<Instant> due;
  for (auto& w : windows_)
    if (w->dirty()) {
      const Instant at = w->next_frame_at(frame_interval_);
      // Keeps the earliest time among the dirty windows; with none dirty the result stays empty.
      if (!due || at < *due) due = at;
    }
  return due;
}

WindowHandle App::open_window(const WindowOptions& options,
                              std::function<AnyView(Window&, App&)> build_root) {
  WindowId id = next_window_++;
  windows_.push_back(std::make_unique<Window>(*this, id, platform_->open_window(options), options));
  // Refers to the Window itself, not its slot, so it stays valid if build_root opens more windows
  // and the vector grows.
  Window& w = *windows_.back();
  Window* before = active_window_;
  // The window is already listed and active while its root is built, so build_root can look it up
  // by id. The previous active window returns only after end_update, so effects flushed there
  // still see the new one.
  active_window_ = &w;
  begin_update();
  w.set_root(build_root(w, *this));
  end_update();
  active_window_ = before;
  return w.handle();
}

Window* App::window(WindowId id) {
  for (auto& w : windows_)
    if (w->id() == id) return w.get();
  return nullptr;
}

std::vector<WindowHandle> App::windows() const {
  std::vector<WindowHandle> out;
  for (auto& w : windows_) out.push_back(w->handle());
  return out;
}

void App::close_window(WindowId id) {
  for (auto it = windows_.begin(); it != windows_.end(); ++it) {
    if ((*it)->id() == id) {
      // The window leaves the list at once, so lookups by its id return null, but the object lives
      // on. An unknown id does nothing.
      closed_windows_.push_back(std::move(*it));
      windows_.erase(it);
      return;
    }
  }
}

void App::refresh_windows() {
  for (auto& w : windows_) w->refresh();
}

Receiver<std::optional<ClipboardItem>> App::read_clipboard() {
  auto [tx, rx] = channel<std::optional<ClipboardItem>>();
  // The callback holds its own copy of the sender. If it is destroyed without being called, the
  // receiver finds the channel closed instead of waiting forever.
  platform_->read_clipboard_later(
      [tx](std::optional<ClipboardItem> item) { tx.send(std::move(item)); });
  // A structured binding is not moved implicitly on return, and Receiver cannot be copied.
  return std::move(rx);
}

Receiver<OpenUrlAnswer> App::open_url(const std::string& url) {
  auto [tx, rx] = channel<OpenUrlAnswer>();
  platform_->open_url(url, [tx](OpenUrlAnswer a) { tx.send(std::move(a)); });
  return std::move(rx);
}

Receiver<PathPromptAnswer> App::prompt_for_paths(const PathPromptOptions& options) {
  auto [tx, rx] = channel<PathPromptAnswer>();
  platform_->prompt_for_paths(options, [tx](PathPromptAnswer a) { tx.send(std::move(a)); });
  return std::move(rx);
}

Subscription App::on_quit(std::function<void(App&)> fn) {
  auto l = std::make_shared<detail::Listener>(
      detail::Listener{[this, fn = std::move(fn)](const void*) { fn(*this); }, true});
  quit_hooks_.push_back(l);
  std::weak_ptr<detail::Listener> weak = l;
  return Subscription([weak] {
    if (auto s = weak.lock()) s->alive = false;
  });
}

void App::quit() {
  if (quit_requested_) return;
  // Set before the hooks run, so a hook that calls quit() returns at once and no hook runs twice.
  quit_requested_ = true;
  auto hooks = quit_hooks_;
  for (auto& h : hooks)
    if (h->alive) h->fn(nullptr);
}

}  // namespace ui
