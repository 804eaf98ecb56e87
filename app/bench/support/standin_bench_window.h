#pragma once
// The application's window on the headless backend, painting real pixels, opened as start-up
// opens it on a benchmark's stand-in engine: the engine handed over as when it is ready, its
// store readable, and notifications off so that no event starts a child process.
#include "app/bench/support/bench_standin.h"
#include "app/src/core/root.h"
#include "app/src/wiring/start_up.h"
#include "quelvarine/src/client/engine_client.h"
#include "ui/src/platform/headless/headless.h"
#include "ui/src/ui.h"

#include <functional>
#include <optional>

namespace appbench {

class StandinBenchWindow {
 public:
  explicit StandinBenchWindow(BenchStandin& standin)
      : running_(
            app::finish_launching(app_.app(), app::StartUpOptions{.start_engine = false,
                                                                  .read_settings = false,
                                                                  .working_folder = standin.project,
                                                                  .keep_awake = false})),
        window_(app_, running_.window) {
    window_.draw();
    const auto client =
        quelvarine::new_engine_client(standin.engine->url(), standin.engine->token());
    app::send_app_message(
        running_.sender,
        app::message::ServerReady{app::EngineInfo{}, client, quelvarine::BlockingClient(client),
                                  std::optional(standin.store())});
    update([](app::Root& r) { r.model.settings.notifications = false; });
  }

  app::Root& root() {
    auto entity = ui::root_view<app::Root>(window_.window());
    return const_cast<app::Root&>(entity->read(app_.app()));
  }
  const app::AppModel& model() { return root().model; }
  ui::headless::TestWindow& window() { return window_; }
  void update(const std::function<void(app::Root&)>& fn) {
    auto entity = ui::root_view<app::Root>(window_.window());
    (void)entity->update(app_.app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
      fn(r);
      cx.notify();
    });
  }

 protected:
  ui::headless::TestApp app_{ui::headless::Rendering::Pixels};
  app::Running running_;
  ui::headless::TestWindow window_;
};

}  // namespace appbench
