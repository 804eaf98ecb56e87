/*
 * Moves a handler's asks onto the root by exchange, so carrying them out twice shows a notice
 * once.
 */
#include "app/src/core/feature_frame.h"

#include "app/src/core/root.h"

namespace app {

void carry_out(Root& root, WindowAsks& asks) {
  if (auto notice = std::exchange(asks.notice, std::nullopt)) {
    root.view.notice_to_show = std::move(*notice);
    // Written with each notice, so an earlier error's flag does not stick to a plain one.
    root.view.notice_to_show_is_error = std::exchange(asks.notice_is_error, false);
  }
  if (std::exchange(asks.redraw, false)) root.dirty = true;
  if (auto focus = std::exchange(asks.focus, std::nullopt))
    root.view.pending_focus = std::move(*focus);
}

}  // namespace app
