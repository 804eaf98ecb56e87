#include "app/src/views/time_label.h"

#include "app/src/core/root.h"
#include "app/src/model/time_labels.h"
#include "app/src/model/wall_clock.h"
#include "app/src/views/header/window_observers.h"
#include "ui/src/ui.h"

#include <memory>

namespace app {

std::string shown_time_label(Root& root, double time, ui::Context<Root>& cx) {
  const WallClock clock = root.clock;
  const double now = now_unix_millis(clock, cx.app().now());
  std::string label = relative_time_label(time, now);
  ui::keep_layout_while([clock, time, label](ui::Window& window) {
    return relative_time_label(time, now_unix_millis(clock, window.app().now())) == label;
  });
  // A kept element shows the same label, which changes when it did; each frame notes it anew.
  const std::shared_ptr<ShownTimeLabels> shown = root.view.time_labels;
  const double change = relative_time_label_changes(time, now);
  const bool sooner = !shown->next_change || change < *shown->next_change;
  shown->note(change);
  ui::repeat_while_kept([shown, change](ui::Window&) { shown->note(change); });
  // The first label shown, or one that changes sooner than the ticker looks in next, has the
  // ticker look in for it.
  if (sooner) keep_ticker_pace(root, cx);
  return label;
}

}  // namespace app
