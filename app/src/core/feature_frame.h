#pragma once
// A feature's handler runs on the feature's own state and a narrow frame; what it asks of the
// rest of the window (a notice, a redraw, the keyboard for an element) it leaves in the frame,
// and the root's side carries that out once the handler is done.
#include <utility>

namespace app {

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

}  // namespace app
