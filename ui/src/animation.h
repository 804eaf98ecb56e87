/*
 * Rebuilds a child element from an eased progress value on each layout pass. AnimationElement gets
 * the progress from animation_progress, passes it with the stored element to the caller's
 * function, and then lays out, prepaints and paints the element that comes back. Layout must come
 * first, because it creates the child that the later phases use.
 */
#pragma once
// with_animation(): a child whose element is a function of the animation's progress; while it
// runs the window keeps asking for frames.

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "ui/src/element.h"
#include "ui/src/executor.h"

namespace ui {

struct Animation {
  Duration duration;
  bool repeat = false;
  std::function<float(float)> easing;  // none: linear

  explicit Animation(Duration d) : duration(d) {}
  // Callable on temporaries only, so options chain:
  // Animation(d).repeating().with_easing(ease_out).
  Animation&& repeating() && {
    repeat = true;
    return std::move(*this);
  }
  Animation&& with_easing(std::function<float(float)> e) && {
    easing = std::move(e);
    return std::move(*this);
  }
};

// Two parabolas that meet at 0.5: 0.25 gives 0.125 and 0.75 gives 0.875.
inline float ease_in_out(float t) {
  return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
}
inline float ease_out(float t) { return 1 - (1 - t) * (1 - t); }
inline float ease_in(float t) { return t * t; }

namespace detail {
// Start instant kept per element; progress from the window's clock.
float animation_progress(Window& window, App& app, const std::string& id, const Animation& a);
void push_animation_id(Window& window, const std::string& id);
void pop_animation_id(Window& window);
}  // namespace detail

template <class E>
class AnimationElement final : public Element {
 public:
  AnimationElement(std::string id, E element, Animation animation, std::function<E(E, float)> fn)
      : id_(std::move(id)),
        element_(std::move(element)),
        animation_(std::move(animation)),
        fn_(std::move(fn)) {}

  layout::NodeId request_layout(Window& window, App& app) override {
    // Runs before the push below because it pushes and pops the same id itself.
    float t = detail::animation_progress(window, app, id_, animation_);
    detail::push_animation_id(window, id_);
    // The element is moved into fn_, so an instance can be laid out only once.
    child_ = AnyElement(fn_(std::move(*element_), t));
    element_.reset();
    layout::NodeId n = child_.request_layout(window, app);
    detail::pop_animation_id(window);
    return n;
  }
  void prepaint(const Bounds& b, Window& window, App& app) override {
    // The same id is pushed in all three phases, so the child sees the same id path in each.
    detail::push_animation_id(window, id_);
    child_.prepaint_with_origin(b.origin, window, app);
    detail::pop_animation_id(window);
  }
  void paint(const Bounds&, Window& window, App& app) override {
    detail::push_animation_id(window, id_);
    child_.paint(window, app);
    detail::pop_animation_id(window);
  }

 private:
  std::string id_;
  std::optional<E> element_;
  Animation animation_;
  std::function<E(E, float)> fn_;
  AnyElement child_;
};

// fn(element, eased progress 0..1) -> element.
template <class E, class F>
AnimationElement<std::decay_t<E>> with_animation(E&& element, std::string id, Animation animation,
                                                 F fn) {
  using El = std::decay_t<E>;
  // El is the decayed type: an lvalue element is copied, an rvalue moved.
  return AnimationElement<El>(std::move(id), std::forward<E>(element), std::move(animation),
                              std::function<El(El, float)>(std::move(fn)));
}

}  // namespace ui
