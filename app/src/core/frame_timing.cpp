#include "app/src/core/frame_timing.h"

#include "app/src/core/root.h"
#include "app/src/views/conversation/steps/step_lookups.h"
#include "ui/src/ui.h"

namespace app {

void begin_frame_timing(Root& root) {
  ++root.view.frame_serial;
  const bool running =
      root.model.active_session_id && session_is_running(root.model, *root.model.active_session_id);
  PerfSampler& sampler = *root.view.perf;
  sampler.begin_frame(running);
  const auto [frames, p95] = sampler.frame_time_p95();
  root.model.perf = PerfSummary{frames, p95};
}

ui::AnyElement frame_timing_probe(Root& root) {
  return ui::canvas({}, [sampler = root.view.perf, snapshot = root.snapshot](
                            const ui::Bounds&, ui::Window&,
                            ui::App&) { record_frame_timing(sampler, snapshot); })
      .absolute()
      .w(ui::px(0))
      .h(ui::px(0));
}

}  // namespace app
