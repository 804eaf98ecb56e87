#pragma once
// Platform text input into an entity: the entity answers the input handler's calls itself, with
// the window and its context, so a text field keeps its text in its own state and ends each
// change with cx.notify(). An element registers one for the frame it is painted in:
//
//   canvas({}, [field = cx.weak_entity(), focus](const Bounds& b, Window& w, App&) {
//     handle_entity_input(w, focus, field, b);
//   })

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "ui/src/app.h"
#include "ui/src/input_handler.h"

namespace ui {

// What an entity provides to take text input: the calls of InputHandler with the window and the
// entity's context last, and the element's bounds given to bounds_for_range.
template <class T>
concept EntityInputHandler = requires(T& t, Utf16Range r, std::optional<Utf16Range> opt_range,
                                      std::string_view text, Point p, const Bounds& b, Window& w,
                                      Context<T>& cx) {
  { t.text_for_range(r, w, cx) } -> std::same_as<std::optional<std::string>>;
  { t.selected_text_range(w, cx) } -> std::same_as<std::optional<Utf16Selection>>;
  { t.marked_text_range(w, cx) } -> std::same_as<std::optional<Utf16Range>>;
  t.unmark_text(w, cx);
  t.replace_text_in_range(opt_range, text, w, cx);
  t.replace_and_mark_text_in_range(opt_range, text, opt_range, w, cx);
  { t.bounds_for_range(r, b, w, cx) } -> std::same_as<std::optional<Bounds>>;
  { t.character_index_for_point(p, w, cx) } -> std::same_as<std::optional<size_t>>;
};

// The input handler of one frame for an entity; it holds the window by id, and every call is a
// weak update, so a call after the entity or the window is gone does nothing.
template <EntityInputHandler T>
class ElementInputHandler final : public InputHandler {
 public:
  ElementInputHandler(WeakEntity<T> entity, Bounds element_bounds, Window& window)
      : entity_(std::move(entity)),
        bounds_(element_bounds),
        app_(window.app()),
        window_(window.id()) {}

  std::optional<std::string> text_for_range(Utf16Range r) override {
    return call([&](T& t, Window& w, Context<T>& cx) { return t.text_for_range(r, w, cx); });
  }
  std::optional<Utf16Selection> selected_text_range() override {
    return call([&](T& t, Window& w, Context<T>& cx) { return t.selected_text_range(w, cx); });
  }
  std::optional<Utf16Range> marked_text_range() override {
    return call([&](T& t, Window& w, Context<T>& cx) { return t.marked_text_range(w, cx); });
  }
  void unmark_text() override {
    call([&](T& t, Window& w, Context<T>& cx) { t.unmark_text(w, cx); });
  }
  void replace_text_in_range(std::optional<Utf16Range> r, std::string_view text) override {
    call([&](T& t, Window& w, Context<T>& cx) { t.replace_text_in_range(r, text, w, cx); });
  }
  void replace_and_mark_text_in_range(std::optional<Utf16Range> r, std::string_view text,
                                      std::optional<Utf16Range> selected) override {
    call([&](T& t, Window& w, Context<T>& cx) {
      t.replace_and_mark_text_in_range(r, text, selected, w, cx);
    });
  }
  std::optional<Bounds> bounds_for_range(Utf16Range r) override {
    return call(
        [&](T& t, Window& w, Context<T>& cx) { return t.bounds_for_range(r, bounds_, w, cx); });
  }
  std::optional<size_t> character_index_for_point(Point p) override {
    return call(
        [&](T& t, Window& w, Context<T>& cx) { return t.character_index_for_point(p, w, cx); });
  }

 private:
  // Runs fn(T&, Window&, Context<T>&) with the window active; a released entity or a closed
  // window answers with an empty result.
  template <class F>
  auto call(F fn) {
    using R =
        decltype(fn(std::declval<T&>(), std::declval<Window&>(), std::declval<Context<T>&>()));
    Window* w = app_.window(window_);
    if constexpr (std::is_void_v<R>) {
      if (!w) return;
      Window* before = app_.active_window();
      app_.set_active_window(w);
      (void)entity_.update(app_, [&](T& t, Context<T>& cx) { fn(t, *w, cx); });
      app_.set_active_window(before);
    } else {
      if (!w) return R{};
      Window* before = app_.active_window();
      app_.set_active_window(w);
      auto r = entity_.update(app_, [&](T& t, Context<T>& cx) { return fn(t, *w, cx); });
      app_.set_active_window(before);
      return r ? std::move(*r) : R{};
    }
  }

  WeakEntity<T> entity_;
  Bounds bounds_;
  App& app_;
  WindowId window_;
};

// Routes the platform's text input to `entity` while `focus` is focused, for this frame.
template <EntityInputHandler T>
void handle_entity_input(Window& window, const FocusHandle& focus, const WeakEntity<T>& entity,
                         const Bounds& bounds) {
  window.handle_input(focus, std::make_shared<ElementInputHandler<T>>(entity, bounds, window),
                      bounds);
}

}  // namespace ui
