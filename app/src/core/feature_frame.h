#pragma once
// A feature's handler runs on the feature's own state and a narrow frame; what it asks of the
// rest of the window (a notice, a redraw, the keyboard for an element) it leaves in the frame's
// `asks`, and the root's side carries that out once the handler is done.
#include "app/src/core/window_asks.h"

#include <utility>

namespace app {

struct Root;

// Calls `handler(frame)` and then `after(frame)`, handing back what the handler returned.
template <class Frame, class Handler, class After>
decltype(auto) run_in_frame(Frame& frame, Handler&& handler, After&& after) {
  struct Then {
    Frame& frame;
    After& after;
    ~Then() { after(frame); }
  } then{frame, after};
  return std::forward<Handler>(handler)(frame);
}

// Does on the root what a handler asked of the window, and empties `asks`: the notice is left for
// the window to show once the message or command is handled, a redraw marks the root dirty, and
// the element named takes the keyboard at the next frame.
void carry_out(Root& root, WindowAsks& asks);

// Calls `handler(state, frame)` on a feature's state and its frame, then carries out on the root
// what the handler asked of the window; hands back what the handler returned.
template <class State, class Frame, class Handler>
decltype(auto) run_and_carry_out(Root& root, State& state, Frame& frame, Handler&& handler) {
  return run_in_frame(
      frame, [&](Frame& f) -> decltype(auto) { return std::forward<Handler>(handler)(state, f); },
      [&](Frame& f) { carry_out(root, f.asks); });
}

}  // namespace app
