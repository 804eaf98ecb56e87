#pragma once
// The application's window on the headless backend, painting real pixels, for benchmarks that
// time whole frames of a transcript they put into the model; and the 95th percentile of the
// frame times as a counter of the run.
#include "app/src/core/root.h"
#include "app/src/wiring/start_up.h"
#include "ui/src/platform/headless/headless.h"
#include "ui/src/ui.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace appbench {

class BenchWindow {
 public:
  BenchWindow()
      : running_(app::finish_launching(
            test_app_.app(),
            app::StartUpOptions{.start_engine = false,
                                .read_settings = false,
                                .working_folder = std::filesystem::temp_directory_path()})),
        window_(test_app_, running_.window) {}

  app::Root& root() {
    auto entity = ui::root_view<app::Root>(window_.window());
    return const_cast<app::Root&>(entity->read(test_app_.app()));
  }
  ui::headless::TestWindow& window() { return window_; }
  ui::App& app() { return test_app_.app(); }
  // Draws one frame again; its time in milliseconds.
  double frame() {
    const auto start = std::chrono::steady_clock::now();
    window_.window().refresh();
    window_.draw();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
  }

 private:
  ui::headless::TestApp test_app_{ui::headless::Rendering::Pixels};
  app::Running running_;
  ui::headless::TestWindow window_;
};

// An open session holding one question and its short answer, with notifications off so that no
// event starts a child process.
inline void open_short_exchange(app::AppModel& m, std::string session_id, std::string title,
                                std::string question, std::string answer) {
  m.settings.notifications = false;
  m.sessions.push_back(app::SessionEntry{.id = session_id, .title = std::move(title)});
  m.active_session_id = std::move(session_id);
  m.transcript.push_back(
      app::TranscriptMessage{"msg_u", "user", {app::TextPart{std::move(question)}}, {}, 0});
  m.transcript.push_back(
      app::TranscriptMessage{"msg_a", "assistant", {app::TextPart{std::move(answer)}}, {}, 0});
}

inline void report_p95(benchmark::State& state, std::vector<double>& frames) {
  std::sort(frames.begin(), frames.end());
  if (!frames.empty())
    state.counters["p95_ms"] = frames[std::min(frames.size() - 1, frames.size() * 95 / 100)];
}

}  // namespace appbench
