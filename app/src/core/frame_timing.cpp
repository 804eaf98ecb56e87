/*
 * Brackets each frame between two points: the root render opens it in the sampler, and the paint
 * callback of a zero-sized canvas records it. The sampler is shared through the root's view, and
 * its frame count and p95 feed both the model's summary and the optional label.
 */
#include "app/src/core/frame_timing.h"

#include "app/src/core/root.h"
#include "app/src/model/step_lookups.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

namespace app {

void begin_frame_timing(Root& root) {
  ++root.view.frame_serial;
  const bool running =
      root.model.active_session_id && session_is_running(root.model, *root.model.active_session_id);
  PerfSampler& sampler = *root.view.perf;
  sampler.begin_frame(running);
  const auto [frames, p95] = sampler.frame_time_p95();
  // Read before this frame is painted, so the summary covers earlier frames only.
  root.model.perf = PerfSummary{frames, p95};
}

std::string frame_timing_readout(std::uint64_t frames, double p95) {
  return fmt::format("{} frames \u00b7 p95 {:.1f} ms", frames, p95);
}

ui::AnyElement frame_timing_probe(Root& root, const ReadoutColors& colors) {
  // The callback keeps its own copies of the sampler handle and the snapshot because it runs at
  // paint, after this function has returned.
  ui::AnyElement probe = ui::canvas({}, [sampler = root.view.perf, snapshot = root.snapshot](
                                            const ui::Bounds&, ui::Window&,
                                            ui::App&) { record_frame_timing(sampler, snapshot); })
                             .absolute()
                             .w(ui::px(0))
                             .h(ui::px(0));
  // The setting hides only the label; the probe is returned either way, so recording goes on.
  if (!root.model.settings.frame_timing) return probe;
  const auto [frames, p95] = root.view.perf->frame_time_p95();
  return ui::div()
      .absolute()
      .top(ui::px(8))
      .right(ui::px(12))
      .child(ui::div()
                 .id("frame-timing")
                 .px(ui::px(8))
                 .py(ui::px(3))
                 .rounded_full()
                 .bg(colors.background)
                 .border_1()
                 .border_color(colors.border)
                 .text_color(colors.text)
                 .text_size(ui::px(11))
                 .child(ui::text(frame_timing_readout(frames, p95))))
      .child(std::move(probe));
}

}  // namespace app
