/*
 * Gives code that runs inside an entity a handle on the app and on that entity, and defines how
 * entities and windows are updated. Callbacks registered through the context hold the entity
 * weakly and come back in through WeakEntity::update, which goes on to App::update_entity. That
 * function leases the entity for the length of the call, so no two updates of one entity overlap,
 * and brackets the work with begin_update and end_update. Emitted events are queued as effects
 * instead of being delivered on the spot. Views are entities whose render call passes through the
 * same lease.
 */
#pragma once
// What an entity's code gets during an update, and the template bodies of entity updates.

#include <expected>
#include <functional>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "ui/src/app.h"
#include "ui/src/focus.h"
#include "ui/src/window.h"

namespace ui {

// Made afresh for each update and passed by reference. It refers to the App and holds its entity
// weakly, so keeping a copy does not keep the entity alive, and the copy must not outlive the App.
template <class T>
class Context {
 public:
  Context(App& app, WeakEntity<T> self) : app_(app), self_(std::move(self)) {}

  App& app() const { return app_; }
  operator App&() const { return app_; }
  EntityId entity_id() const { return self_.id(); }
  const WeakEntity<T>& weak_entity() const { return self_; }
  // The upgrade is dereferenced unchecked, so the entity must still be alive. During an update it
  // is, because update_entity holds its cell; later callbacks should go through weak_entity().
  Entity<T> entity() const { return *self_.upgrade(); }
  // The window whose event or frame is being handled, if any.
  Window* window() const { return app_.active_window(); }

  void notify() const { app_.notify(self_.id()); }
  template <class E>
  void emit(E event) const {
    app_.emit_from(self_.id(), std::move(event));
  }
  void propagate() const { app_.propagate(); }
  void stop_propagation() const { app_.stop_propagation(); }

  // fn(T&, const Entity<U>&, const E&, Context<T>&); E defaults to U::Event.
  template <class E = void, class U, class F>
  Subscription subscribe(const Entity<U>& emitter, F fn) const {
    using Ev = std::conditional_t<std::is_void_v<E>, typename U::Event, E>;
    // The callback captures the App pointer and weak handles instead of this context, which may be
    // gone by the time an event arrives. Holding the emitter weakly also means a subscription does
    // not prolong its life.
    App* app = &app_;
    auto self = self_;
    auto weak = emitter.downgrade();
    // The key is the emitter's id plus the event type. emit_from compares the same type_index
    // before calling, and that match is what justifies the static_cast from const void* below.
    return app_.add_subscriber(emitter.id(), std::type_index(typeid(Ev)),
                               [app, self, weak, fn = std::move(fn)](const void* ev) mutable {
                                 auto em = weak.upgrade();
                                 if (!em) return;
                                 (void)self.update(*app, [&](T& t, Context<T>& cx) {
                                   fn(t, *em, *static_cast<const Ev*>(ev), cx);
                                 });
                               });
  }

  // As subscribe, within a window: fn(T&, const Entity<U>&, const E&, Window&, Context<T>&).
  // Events are dropped once the window is gone.
  template <class E = void, class U, class F>
  Subscription subscribe_in(const Entity<U>& emitter, Window& window, F fn) const {
    using Ev = std::conditional_t<std::is_void_v<E>, typename U::Event, E>;
    App* app = &app_;
    auto self = self_;
    auto weak = emitter.downgrade();
    // The window is remembered by id and looked up again for each event, since it may close while
    // the subscription lives on.
    WindowId wid = window.id();
    return app_.add_subscriber(emitter.id(), std::type_index(typeid(Ev)),
                               [app, self, weak, wid, fn = std::move(fn)](const void* ev) mutable {
                                 Window* w = app->window(wid);
                                 auto em = weak.upgrade();
                                 if (!w || !em) return;
                                 // The window is made active during the handler so that
                                 // cx.window() returns it, and the earlier one is put back
                                 // afterwards because this call may be nested in another window's
                                 // work.
                                 Window* before = app->active_window();
                                 app->set_active_window(w);
                                 (void)self.update(*app, [&](T& t, Context<T>& cx) {
                                   fn(t, *em, *static_cast<const Ev*>(ev), *w, cx);
                                 });
                                 app->set_active_window(before);
                               });
  }

  // fn(T&, const Entity<U>&, Context<T>&) each time `observed` notifies.
  template <class U, class F>
  Subscription observe(const Entity<U>& observed, F fn) const {
    App* app = &app_;
    auto self = self_;
    auto weak = observed.downgrade();
    // Works as subscribe does, but a notification carries no payload, so there is no type to
    // match.
    return app_.add_observer(observed.id(), [app, self, weak, fn = std::move(fn)]() mutable {
      auto o = weak.upgrade();
      if (!o) return;
      (void)self.update(*app, [&](T& t, Context<T>& cx) { fn(t, *o, cx); });
    });
  }

  // fn(T&, Context<T>&) after the current update ends.
  template <class F>
  void defer(F fn) const {
    // If the entity is released before the deferred call runs, update returns an error that is
    // discarded, and fn is not called.
    auto self = self_;
    app_.defer([self, fn = std::move(fn)](App& app) mutable {
      (void)self.update(app, [&](T& t, Context<T>& cx) { fn(t, cx); });
    });
  }

  // A callback for elements: fn(T&, const Event&, Window&, Context<T>&), or a member function
  // of T taking (const Event&, Window&, Context<T>&), bound weakly.
  template <class F>
  auto listener(F fn) const {
    auto self = self_;
    // The event parameter is generic, so one listener can serve any event type fn accepts.
    // std::invoke lets fn be a member function, called on t with the remaining arguments. The
    // lambda is not mutable, so fn is invoked as const.
    return [self, fn = std::move(fn)](const auto& event, Window& window, App& app) {
      (void)self.update(app, [&](T& t, Context<T>& cx) { std::invoke(fn, t, event, window, cx); });
    };
  }

  // fn(WeakEntity<T>, App&) on the UI thread's next turn.
  template <class F>
  Task spawn(F fn) const {
    // Unlike timer and defer, this runs fn even when the entity has been released, and outside any
    // update of it. fn has to upgrade or update the weak handle and deal with failure itself.
    auto self = self_;
    return app_.spawn([self, fn = std::move(fn)](App& app) mutable { fn(self, app); });
  }
  // fn(T&, Context<T>&) after `delay`; nothing happens once the entity is released.
  template <class F>
  Task timer(Duration delay, F fn) const {
    auto self = self_;
    return app_.timer(delay, [self, fn = std::move(fn)](App& app) mutable {
      (void)self.update(app, [&](T& t, Context<T>& cx) { fn(t, cx); });
    });
  }
  // fn(T&, Context<T>&) -> optional<Duration>: the next wait, or none to end. Ends when
  // the entity is released.
  template <class F>
  Task repeat(Duration first, F fn) const {
    auto self = self_;
    return app_.repeat(first,
                       [self, fn = std::move(fn)](App& app) mutable -> std::optional<Duration> {
                         auto r = self.update(app, [&](T& t, Context<T>& cx) { return fn(t, cx); });
                         // Two layers are unwrapped here: an empty r means the entity is gone,
                         // while *r is the optional fn returned, which may itself be empty to end
                         // the repetition.
                         if (!r) return std::nullopt;
                         return *r;
                       });
  }

  // fn(T&, Window&, Context<T>&) when focus leaves `handle`'s element for one outside it.
  template <class F>
  Subscription on_focus_out(const FocusHandle& handle, Window& window, F fn) const {
    auto self = self_;
    return window.on_focus_out(handle, [self, fn = std::move(fn)](Window& w, App& app) mutable {
      (void)self.update(app, [&](T& t, Context<T>& cx) { fn(t, w, cx); });
    });
  }
  template <class F>
  Subscription on_focus_in(const FocusHandle& handle, Window& window, F fn) const {
    auto self = self_;
    return window.on_focus_in(handle, [self, fn = std::move(fn)](Window& w, App& app) mutable {
      (void)self.update(app, [&](T& t, Context<T>& cx) { fn(t, w, cx); });
    });
  }
  template <class F>
  Subscription observe_window_appearance(Window& window, F fn) const {
    auto self = self_;
    return window.observe_appearance([self, fn = std::move(fn)](Window& w, App& app) mutable {
      (void)self.update(app, [&](T& t, Context<T>& cx) { fn(t, w, cx); });
    });
  }

  FocusHandle focus_handle() const { return FocusHandle::create(); }
  template <class U, class F>
  Entity<U> new_entity(F&& build) const {
    return app_.new_entity<U>(std::forward<F>(build));
  }

 private:
  App& app_;
  WeakEntity<T> self_;
};

// ---- template bodies ----

template <class T, class F>
Entity<T> App::new_entity(F&& build) {
  auto cell = std::make_shared<detail::EntityCell<T>>();
  cell->id = next_entity_++;
  cell->app = link_;
  Entity<T> e(cell);
  // Leased while build runs, since value is still empty: an attempt to update this entity from
  // inside build fails the reentrancy check instead of reading a missing value. build may hand out
  // weak handles to the entity through cx.
  cell->leased = true;
  begin_update();
  {
    Context<T> cx(*this, e.downgrade());
    cell->value.emplace(build(cx));
  }
  // The lease ends before end_update, so code run from there finds the entity free to update.
  cell->leased = false;
  end_update();
  return e;
}

template <class T>
Entity<T> App::insert_entity(T value) {
  return new_entity<T>([&](Context<T>&) { return std::move(value); });
}

template <class T, class F>
decltype(auto) App::update_entity(const Entity<T>& e, F&& fn) {
  std::shared_ptr<detail::EntityCell<T>> keep = e.cell();  // alive for the whole body
  // An entity is updated by one caller at a time, so fn can treat its T& as exclusive. Updating a
  // different entity from inside fn is allowed; updating the same one again ends up here.
  if (keep->leased) detail::fail_reentrant_update(typeid(T).name());
  keep->leased = true;
  begin_update();
  // Runs on return and on exception alike, after fn's result has been produced. It drops the lease
  // first and then ends the update, the same order as in new_entity.
  struct Guard {
    App& app;
    detail::EntityCell<T>& cell;
    ~Guard() {
      cell.leased = false;
      app.end_update();
    }
  } guard{*this, *keep};
  Context<T> cx(*this, e.downgrade());
  return fn(*keep->value, cx);
}

template <class T>
template <class F>
decltype(auto) Entity<T>::update(App& app, F&& fn) const {
  return app.update_entity(*this, std::forward<F>(fn));
}

template <class T>
template <class F>
auto WeakEntity<T>::update(App& app, F&& fn) const {
  using R = decltype(fn(std::declval<T&>(), std::declval<Context<T>&>()));
  using V = std::conditional_t<std::is_void_v<R>, void, std::decay_t<R>>;
  using Out = std::expected<V, EntityError>;
  // The upgraded handle e keeps the entity alive throughout the call. Results are decayed to
  // values, since std::expected cannot hold a reference: an fn returning const std::string& yields
  // an expected<std::string, EntityError>.
  auto e = upgrade();
  if (!e) return Out(std::unexpect, EntityError{});
  if constexpr (std::is_void_v<R>) {
    app.update_entity(*e, std::forward<F>(fn));
    return Out();
  } else {
    return Out(app.update_entity(*e, std::forward<F>(fn)));
  }
}

template <class E>
void App::emit_from(EntityId emitter, E event) {
  // Shared ownership lets the queued effect keep the event without copying it, and every listener
  // reads the same instance.
  auto ev = std::make_shared<E>(std::move(event));
  std::type_index type(typeid(E));
  begin_update();
  // Delivery is queued because the emitter is often leased while it emits; a listener updating it
  // at that moment would fail the reentrancy check.
  effects_.push_back([emitter, ev, type](App& app) {
    auto it = app.subscribers_.find(emitter);
    if (it == app.subscribers_.end()) return;
    auto list = it->second;  // listeners may subscribe or end while they run
    // alive is read as each listener's turn comes, so one whose subscription was ended by an
    // earlier listener in this pass is skipped even though the copied list still names it.
    for (auto& [t, l] : list)
      if (t == type && l->alive) l->fn(ev.get());
  });
  end_update();
}

template <class T, class Each>
Task App::receive(Receiver<T> rx, Each each, std::function<void(App&)> closed) {
  return receive_on(
      *executor_, std::move(rx),
      [this, each = std::move(each)](T v) mutable {
        // Each received value is handled within its own update bracket; the closed callback gets
        // none.
        begin_update();
        bool more = each(std::move(v), *this);
        end_update();
        return more;
      },
      [this, closed = std::move(closed)] {
        if (closed) closed(*this);
      });
}

template <class F>
auto WindowHandle::update(App& app, F&& fn) const {
  using R = decltype(fn(std::declval<Window&>(), app));
  using V = std::conditional_t<std::is_void_v<R>, void, std::decay_t<R>>;
  using Out = std::expected<V, WindowError>;
  // A closed window gives NotFound and fn is not called.
  Window* w = app.window(id);
  if (!w) return Out(std::unexpect, WindowError{WindowError::NotFound});
  Window* before = app.active_window();
  app.set_active_window(w);
  app.begin_update();
  struct Guard {
    App& app;
    Window* before;
    // end_update comes first, so whatever it runs still sees this window as active; then the
    // previous one returns.
    ~Guard() {
      app.end_update();
      app.set_active_window(before);
    }
  } guard{app, before};
  if constexpr (std::is_void_v<R>) {
    fn(*w, app);
    return Out();
  } else {
    return Out(fn(*w, app));
  }
}

// A view from an entity whose T has `AnyElement render(Window&, Context<T>&)`.
template <class V>
AnyView view_of(const Entity<V>& e) {
  AnyView v;
  v.id = e.id();
  v.keep_alive = e.cell();
  v.type = &typeid(V);
  // The closure owns the entity strongly, so the view lives as long as its AnyView. render runs
  // under the lease, which has ended by the time the returned element is laid out, so nested views
  // render outside their parent's lease.
  v.render = [e](Window& w, App& app) {
    return app.update_entity(
        e, [&](V& view, Context<V>& cx) { return AnyElement(view.render(w, cx)); });
  };
  return v;
}

template <class V, class F>
WindowHandle App::open_window_with(const WindowOptions& options, F build) {
  return open_window(options, [&](Window& w, App& app) {
    Entity<V> root = app.new_entity<V>([&](Context<V>& cx) { return build(w, cx); });
    return view_of(root);
  });
}

// The window's root view as an Entity<V>.
template <class V>
std::expected<Entity<V>, WindowError> root_view(Window& w) {
  const AnyView& v = w.root();
  // The stored type_info is compared before the untyped pointer is cast back. An empty view, whose
  // type is null, also reports WrongRootType.
  if (!v.type || *v.type != typeid(V))
    return std::unexpected(WindowError{WindowError::WrongRootType});
  return Entity<V>(std::static_pointer_cast<detail::EntityCell<V>>(v.keep_alive));
}

namespace detail {
// Adapts a view to the element protocol. request_layout has to come first: it renders the view and
// stores the child that prepaint and paint then forward to.
class ViewElement final : public Element {
 public:
  explicit ViewElement(AnyView v) : view_(std::move(v)) {}
  layout::NodeId request_layout(Window& w, App& app) override {
    child_ = view_.render(w, app);
    return child_.request_layout(w, app);
  }
  void prepaint(const Bounds& b, Window& w, App& app) override {
    child_.prepaint_with_origin(b.origin, w, app);
  }
  void paint(const Bounds&, Window& w, App& app) override { child_.paint(w, app); }

 private:
  AnyView view_;
  AnyElement child_;
};
}  // namespace detail

template <class V>
AnyElement::AnyElement(const Entity<V>& view)
    : el_(std::make_unique<detail::ViewElement>(view_of(view))) {}

}  // namespace ui
