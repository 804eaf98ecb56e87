/*
 * Measures how far an animation has run from a start instant that the window keeps as element
 * state under the animation's id, and requests another frame while it repeats or is unfinished.
 */
#include "ui/src/animation.h"

#include <algorithm>

#include "ui/src/app.h"

namespace ui::detail {

namespace {
struct AnimationState {
  std::optional<Instant> start;
};
}  // namespace

float animation_progress(Window& window, App& app, const std::string& id, const Animation& a) {
  window.push_element_id(id);
  auto& state = window.element_state<AnimationState>("animation");
  window.pop_element_id();
  Instant now = app.now();
  if (!state.start) state.start = now;
  double total = double(a.duration.count());
  // A zero duration counts as finished at once.
  double t = total <= 0 ? 1.0 : double((now - *state.start).count()) / total;
  if (a.repeat) {
    // Keeps the fraction of the current cycle: 2.25 becomes 0.25.
    t = t - std::floor(t);
    window.request_animation_frame();
  } else if (t < 1) {
    window.request_animation_frame();
  }
  float p = float(std::clamp(t, 0.0, 1.0));
  return a.easing ? a.easing(p) : p;
}

void push_animation_id(Window& window, const std::string& id) { window.push_element_id(id); }
void pop_animation_id(Window& window) { window.pop_element_id(); }

}  // namespace ui::detail
