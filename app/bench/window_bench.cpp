// The window's speed on the headless backend with real text and pixels: start to first frame
// with the stand-in engine beside an empty window of the UI demo started the same way; frames of
// a 5,000-message transcript beside 500 sidebar sessions, at rest and while the last row
// streams, with the first frame after opening the session; refresh_state when nothing changed.
// Per-frame p50/p95 are counters in milliseconds.
#include "app/bench/support/bench_standin.h"
#include "app/src/core/root.h"
#include "app/src/wiring/start_up.h"
#include "json/src/reader.h"
#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/src/server/engine_server.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"
#include "ui/examples/list_demo_view.h"
#include "ui/src/platform/headless/headless.h"
#include "ui/src/ui.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

using Clock = std::chrono::steady_clock;
// The model ends up with 501 entries, because BigWindow adds the open session "big" on top of
// these 500.
constexpr int kMessages = 5000;
constexpr int kSessions = 500;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A frame built and its scene rasterised, as the desktop backend does each frame.
void draw_and_paint(ui::headless::TestWindow& window) {
  window.draw();
  // The captured pixels go to DoNotOptimize so that the compiler cannot discard the result as
  // unused.
  benchmark::DoNotOptimize(window.capture());
}

// Takes the samples by value, so sorting leaves the caller's order alone.
void report_percentiles(benchmark::State& state, std::vector<double> frames) {
  std::sort(frames.begin(), frames.end());
  // The index is q times the count, cut to a whole number and held to the last sample. With 20
  // frames p50 reads index 10 and p95 index 19, the slowest frame. No frames gives 0.
  auto at = [&](double q) {
    return frames.empty() ? 0.0
                          : frames[std::min(frames.size() - 1, size_t(q * double(frames.size())))];
  };
  state.counters["p50_ms"] = at(0.50);
  state.counters["p95_ms"] = at(0.95);
}

// The stand-in engine, started once for the whole run.
using Standin = appbench::BenchStandin;
Standin& standin() {
  // Built on the first call and shared by the benchmarks after it, so starting the engine falls
  // outside their timed loops.
  static Standin s;
  return s;
}

app::Running launch(ui::headless::TestApp& t, const std::filesystem::path& folder) {
  return app::finish_launching(
      t.app(),
      app::StartUpOptions{.start_engine = false, .read_settings = false, .working_folder = folder});
}

void BM_StartToFirstFrame_App(benchmark::State& state) {
  Standin& s = standin();
  // This must come before s.engine is dereferenced below. SkipWithError only marks the run, so the
  // return is needed too.
  if (!s.engine) {
    state.SkipWithError("the stand-in engine did not start");
    return;
  }
  const auto client = quelvarine::new_engine_client(s.engine->url(), s.engine->token());
  std::vector<double> frames;
  for (auto _ : state) {
    // The clock starts before the app object exists, so its construction counts. The sample is
    // taken before the window and app are destroyed, so teardown stays out of the percentiles.
    const auto start = Clock::now();
    ui::headless::TestApp t(ui::headless::Rendering::Pixels);
    app::Running running = launch(t, s.project);
    app::send_app_message(running.sender,
                          app::message::ServerReady{
                              app::EngineInfo{}, client, quelvarine::BlockingClient(client), {}});
    ui::headless::TestWindow window(t, running.window);
    draw_and_paint(window);
    frames.push_back(ms_since(start));
  }
  report_percentiles(state, frames);
}

void BM_StartToFirstFrame_UiDemo(benchmark::State& state) {
  std::vector<double> frames;
  for (auto _ : state) {
    const auto start = Clock::now();
    ui::headless::TestApp t(ui::headless::Rendering::Pixels);
    ui::headless::TestWindow window(t,
                                    ui::demo::open_list_demo(t.app(), {ui::px(1280), ui::px(820)}));
    draw_and_paint(window);
    frames.push_back(ms_since(start));
  }
  report_percentiles(state, frames);
}

json::Value transcript_json(int count) {
  json::Array list;
  list.reserve(static_cast<std::size_t>(count));
  // Even indexes are the user and odd ones the assistant. Message 7 becomes msg_00007 from the
  // assistant, created at 1700000000007. Zero-padding keeps the ids in order when compared as
  // text.
  for (int i = 0; i < count; ++i) {
    const std::string role = i % 2 ? "assistant" : "user";
    list.push_back(*json::parse(fmt::format(
        R"({{"info":{{"id":"msg_{:05d}","sessionID":"big","role":"{}","time":{{"created":{}}}}},)"
        R"("parts":[{{"id":"prt_{:05d}","type":"text","text":"Message {} of the long session: )"
        R"(a paragraph of ordinary words that wraps over a line or two in the transcript."}}]}})",
        i, role, 1700000000000 + i, i, i)));
  }
  return json::Value(std::move(list));
}

// A window whose model holds 500 sessions, one of them open with 5,000 messages.
struct BigWindow {
  // Declaration order matters: running is initialised from t, and the window from both in the
  // constructor body. Destruction runs the other way, so the window goes first and the app last.
  ui::headless::TestApp t{ui::headless::Rendering::Pixels};
  app::Running running;
  std::optional<ui::headless::TestWindow> window;
  double first_frame_ms = 0;

  explicit BigWindow(const std::filesystem::path& folder) : running(launch(t, folder)) {
    window.emplace(t, running.window);
    window->draw();
    update([&](app::Root& r) {
      // Each session is one millisecond older than the one before it, so ses_000 is the newest.
      for (int i = 0; i < kSessions; ++i)
        r.model.sessions.push_back(app::SessionEntry{.id = fmt::format("ses_{:03d}", i),
                                                     .title = fmt::format("Session number {}", i),
                                                     .directory = folder.string(),
                                                     .updated = 1700000000000.0 - i});
      r.model.sessions.push_back(
          app::SessionEntry{.id = "big", .title = "The long one", .directory = folder.string()});
      r.model.refresh_session_list();
    });
    window->draw();
    // The sidebar has been drawn by now, so the interval covers opening the session only: building
    // and parsing the JSON of 5,000 messages, applying it, then drawing and painting.
    const auto start = Clock::now();
    update([&](app::Root& r) {
      r.model.active_session_id = "big";
      r.model.apply_transcript(transcript_json(kMessages));
    });
    draw_and_paint(*window);
    first_frame_ms = ms_since(start);
  }
  void update(const std::function<void(app::Root&)>& fn) {
    auto root = ui::root_view<app::Root>(window->window());
    (void)root->update(t.app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
      // The notification follows even when fn changes nothing, so frames at rest are also drawn
      // after a notified root.
      fn(r);
      cx.notify();
    });
  }
  app::Root& root() {
    auto entity = ui::root_view<app::Root>(window->window());
    // read() gives const access, while refresh_state is passed a mutable Root. Unlike update(),
    // this path sends no notification.
    return const_cast<app::Root&>(entity->read(t.app()));
  }
};

void run_frames(benchmark::State& state, bool streaming) {
  // Built before the loop, so filling the model is not in the frame samples.
  BigWindow w(standin().project);
  std::vector<double> frames;
  int tick = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    w.update([&](app::Root& r) {
      if (!streaming) return;
      // The last message is number 4999, an assistant one with a single text part. Its text grows
      // by " token1", " token2" and so on and is never reset, so later frames lay out a longer
      // paragraph.
      auto& part = std::get<app::TextPart>(r.model.transcript.back().parts.back());
      part.text += fmt::format(" token{}", ++tick);
    });
    draw_and_paint(*w.window);
    frames.push_back(ms_since(start));
  }
  report_percentiles(state, frames);
  state.counters["first_frame_ms"] = w.first_frame_ms;
}

void BM_Frame5000Messages_AtRest(benchmark::State& state) { run_frames(state, false); }
void BM_Frame5000Messages_Streaming(benchmark::State& state) { run_frames(state, true); }

void BM_RefreshStateNothingChanged(benchmark::State& state) {
  BigWindow w(standin().project);
  app::Root& root = w.root();
  for (auto _ : state) {
    // Nothing touches the model between calls, so each pass repeats the refresh on the same state.
    app::refresh_state(root);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_StartToFirstFrame_App)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartToFirstFrame_UiDemo)->Unit(benchmark::kMillisecond)->Iterations(20);
// With a minimum time the library may call the function several times to settle the iteration
// count, and each call builds a new BigWindow.
BENCHMARK(BM_Frame5000Messages_AtRest)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Frame5000Messages_Streaming)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RefreshStateNothingChanged);

}  // namespace
