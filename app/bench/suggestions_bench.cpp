// The composer's suggestions in the application's window on the headless backend, with real
// pixels: a keystroke that completes an "@" mention, its 50-path answer applied and the rows
// painted, beside a keystroke in a text with no trigger; and the "/" command rows for a prefix.
// p95 of the painted frames is a counter in milliseconds.
#include "app/bench/support/bench_window.h"
#include "app/src/model/composer_suggestions.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> fifty_paths() {
  std::vector<std::string> paths;
  for (int i = 0; i < 50; ++i) paths.push_back(fmt::format("src/module_{}/source_{}.rs", i / 5, i));
  return paths;
}

struct ComposerWindow : appbench::BenchWindow {
  explicit ComposerWindow(std::string_view typed) {
    appbench::open_short_exchange(root().model, "ses_bench", "Suggestions", "Look.", "Done.");
    frame();
    window().click("composer");
    window().type_text(typed);
    frame();
  }
  // A keystroke, the answer (when given) applied as the search would, and the frame painted.
  double keystroke(std::string_view key, const std::vector<std::string>* answer,
                   const std::string& query) {
    const auto start = Clock::now();
    window().type_text(key);
    if (answer) {
      auto view = ui::root_view<app::Root>(window().window());
      (void)view->update(app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
        app::apply_file_matches(r.model, query, *answer);
        cx.notify();
      });
    }
    window().window().refresh();
    window().draw();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
};

void BM_KeystrokeToFiftyPathRows(benchmark::State& state) {
  ComposerWindow w("Look at @s");
  const std::vector<std::string> paths = fifty_paths();
  std::vector<double> frames;
  for (auto _ : state) {
    frames.push_back(w.keystroke("r", &paths, "sr"));
    state.PauseTiming();
    w.window().keystrokes("backspace");
    w.frame();
    state.ResumeTiming();
  }
  if (w.root().model.composer.suggestions.empty()) state.SkipWithError("no rows shown");
  appbench::report_p95(state, frames);
}
BENCHMARK(BM_KeystrokeToFiftyPathRows)->Unit(benchmark::kMillisecond);

void BM_KeystrokeWithoutTrigger(benchmark::State& state) {
  ComposerWindow w("Look at the s");
  std::vector<double> frames;
  for (auto _ : state) {
    frames.push_back(w.keystroke("r", nullptr, ""));
    state.PauseTiming();
    w.window().keystrokes("backspace");
    w.frame();
    state.ResumeTiming();
  }
  appbench::report_p95(state, frames);
}
BENCHMARK(BM_KeystrokeWithoutTrigger)->Unit(benchmark::kMillisecond);

void BM_CommandRowsForAPrefix(benchmark::State& state) {
  std::vector<app::blocking::CommandInfo> commands;
  for (int i = 0; i < 200; ++i)
    commands.push_back({.name = fmt::format("command-{}", i), .description = "Does a thing"});
  for (auto _ : state)
    benchmark::DoNotOptimize(app::command_suggestions("command-1", commands, app::kSuggestionRows));
}
BENCHMARK(BM_CommandRowsForAPrefix)->Unit(benchmark::kMicrosecond);

}  // namespace
