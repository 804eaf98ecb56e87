// bench main: its own
// The transcript at scale, a long session beside an empty one in one run: the real window on the
// headless backend, painting pixels, against the stand-in engine, whose store holds sessions
// written from real scripted turns (an empty one, one of 5,000 messages, one of 10,000 parts).
// For each session: select to the first painted frame, frames while the wheel scrolls, frames
// while a scripted answer streams in (all messages loaded), the stream's recorded events decoded
// on a stream thread and handled by the window holding the session (and both on one thread)
// beside decode alone, and the peak resident memory. The decode figures are medians of passes,
// and each pass of the window's road is set beside a pass of decode alone made just before it.
// A case measures once what opening a session started has ended (its transcript and the reload
// of its changes), and a select is made again only then.
// The summary at the end gives each long session's figures as ratios of the empty session's.
// Each case's peak resident memory is its own: before it starts, the memory the cases before it
// freed is handed back and the kernel's high-water mark is set to what the process holds then.
// The summary's peak_rss_mb is the largest of a session's window cases (select, scroll, stream).
// One case alone, e.g. bench_app_transcript_scale_bench --benchmark_filter='/5000_messages/',
// and for the select figure beside the empty session, '^Select/'.
#include "app/bench/support/bench_standin.h"
#include "app/bench/support/long_session.h"
#include "app/bench/support/standin_bench_window.h"
#include "app/src/core/changes_state.h"
#include "app/src/core/engine_events.h"
#include "app/src/core/root.h"
#include "app/src/core/streamed_events.h"
#include "app/src/model/app_model.h"
#include "app/src/wiring/app_message_loop.h"
#include "app/src/wiring/start_up.h"
#include "app/src/wiring/wire_application.h"
#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/src/events/decode_event.h"
#include "ui/src/platform/headless/headless.h"
#include "ui/src/ui.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

// Starts a case's own peak: what earlier cases freed goes back to the system, and the peak
// resident size (VmHWM) is reset to the resident size now.
void reset_peak_resident() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

// A line of /proc/self/status ("VmHWM", "VmRSS"), in MiB.
double status_mb(std::string_view field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':')
      return std::strtod(line.c_str() + field.size() + 1, nullptr) / 1024.0;
  return 0;
}

// The sessions of the run, by case name.
struct Case {
  const char* name;
  std::string id;
};
const Case kEmpty{"empty", "ses_00000000000001benchempty"};
const Case kOther{"other", "ses_00000000000002benchother"};
const Case kMessages{"5000_messages", "ses_00000000000003benchmsgs"};
const Case kParts{"10000_parts", "ses_00000000000004benchparts"};

// The stand-in with the recorded turns and the sessions written from them, made once.
struct Fixture {
  appbench::BenchStandin standin;
  appbench::RecordedTurns turns;
  bool ready = false;

  Fixture() {
    if (!standin.engine) return;
    turns = appbench::record_bench_turns(standin);
    quelvarine::stop_engine_process(*standin.engine);
    standin.engine.reset();
    if (turns.messages.empty()) return;
    appbench::write_long_session(standin.store(), turns, kEmpty.id, "Empty", 0, 0);
    appbench::write_long_session(standin.store(), turns, kOther.id, "Other", 0, 0);
    appbench::write_long_session(standin.store(), turns, kMessages.id, "Five thousand", 5000, 0);
    appbench::write_long_session(standin.store(), turns, kParts.id, "Ten thousand parts", 0, 10000);
    if (auto started = qvtest::start_standin(standin.home.path()))
      standin.engine.emplace(std::move(*started));
    ready = standin.engine.has_value();
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// The figures of the run, by measure and case, for the summary.
std::map<std::string, std::map<std::string, double>>& figures() {
  static std::map<std::string, std::map<std::string, double>> f;
  return f;
}

// The application's window on the stand-in, reading transcripts from its store.
class ScaleWindow : public appbench::StandinBenchWindow {
 public:
  explicit ScaleWindow(Fixture& f) : StandinBenchWindow(f.standin) {
    pump_until([&] { return !model().sessions.empty(); });
  }

  // One whole frame: pending work, layout, paint and the raster of the scene.
  void frame() {
    draw();
    raster();
  }
  void draw() { window_.draw(); }
  void raster() { benchmark::DoNotOptimize(window_.capture()); }
  bool pump_until(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    const auto deadline = Clock::now() + limit;
    while (true) {
      frame();
      if (done()) return true;
      if (Clock::now() >= deadline) return false;
      app_.app().executor().waker()->wait(std::chrono::milliseconds(2));
    }
  }
  bool loading() { return root().transcript_load.session_id.has_value(); }
  // Until what an open starts has ended: the transcript's load and the reload of the session's
  // changes, which with no changes the engine reports reads every message of the session on a
  // thread of its own. What a case measures next does not run beside it.
  void settle() {
    pump_until([&] { return !loading() && !root().changes->changes_loading; });
  }
  // Opens the session, all of its messages (`all`) or the newest of them as a person's select
  // does, and waits for the engine's answers.
  void open(const std::string& id, bool all) {
    update([&](app::Root& r) {
      if (all) r.transcript_limits.insert_or_assign(id, std::nullopt);
      app::open_session(r, id);
    });
    settle();
  }
};

// The fixture is made before the case's peak starts, so that no case counts it alone.
bool usable(benchmark::State& state) {
  if (fixture().ready) {
    reset_peak_resident();
    return true;
  }
  state.SkipWithError("the stand-in engine did not start or played no turn");
  return false;
}

// A window case's peak also counts towards the session's peak_rss_mb.
void note(benchmark::State& state, const std::string& measure, const Case& c, double value,
          bool window = true) {
  figures()[measure][c.name] = value;
  state.counters[measure] = value;
  const double peak = status_mb("VmHWM");
  state.counters["peak_rss_mb"] = peak;
  state.counters["rss_mb"] = status_mb("VmRSS");
  // What the allocator has in use, what it keeps freed in its arenas, and the arenas' size.
  const struct mallinfo2 heap = mallinfo2();
  state.counters["heap_mb"] = static_cast<double>(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
  state.counters["free_mb"] = static_cast<double>(heap.fordblks) / (1024.0 * 1024.0);
  state.counters["arena_mb"] = static_cast<double>(heap.arena) / (1024.0 * 1024.0);
  const std::string kind = measure.substr(0, measure.find('_'));
  figures()["peak_" + kind + "_mb"][c.name] = peak;
  if (window) {
    double& most = figures()["peak_rss_mb"][c.name];
    most = std::max(most, peak);
  }
}

// The measured stretch of a select, in a function of its own so that a profile can be taken of
// it alone (callgrind's --toggle-collect='*select_to_first_frame*').
[[gnu::noinline]] double select_to_first_frame(ScaleWindow& w, const Case& c) {
  const auto start = Clock::now();
  w.update([&](app::Root& r) { app::open_session(r, c.id); });
  w.pump_until([&] { return !w.model().transcript.empty() || !w.loading(); });
  return ms_since(start);
}

void BM_Select(benchmark::State& state, const Case& c) {
  if (!usable(state)) return;
  ScaleWindow w(fixture());
  std::vector<double> times;
  for (auto _ : state) {
    w.open(kOther.id, false);
    times.push_back(select_to_first_frame(w, c));
    w.settle();
  }
  note(state, "select_ms", c, percentile(times, 0.5));
}

// A wheel step's raster, in a function of its own for a profile of it alone
// (--toggle-collect='*scroll_step_raster*'); the frames that open the session raster too.
[[gnu::noinline]] void scroll_step_raster(ScaleWindow& w) { w.raster(); }
// The step before it, the wheel event and the frame it draws
// (--toggle-collect='*scroll_step_draw*').
[[gnu::noinline]] void scroll_step_draw(ScaleWindow& w, float dy) {
  w.window().scroll("transcript", {ui::px(0), ui::px(dy)});
  w.draw();
}

void BM_Scroll(benchmark::State& state, const Case& c) {
  if (!usable(state)) return;
  ScaleWindow w(fixture());
  w.open(c.id, true);
  std::vector<double> frames, draws, rasters;
  int step = 0;
  for (auto _ : state) {
    // Up through the transcript in wheel steps, and down again.
    const float dy = (step++ / 60) % 2 ? -120.0f : 120.0f;
    const auto start = Clock::now();
    scroll_step_draw(w, dy);
    draws.push_back(ms_since(start));
    const auto raster = Clock::now();
    scroll_step_raster(w);
    rasters.push_back(ms_since(raster));
    frames.push_back(ms_since(start));
  }
  note(state, "scroll_p95_ms", c, percentile(frames, 0.95));
  // The wheel step and the draw alone, and the raster of the scene alone.
  note(state, "scroll_draw_p95_ms", c, percentile(draws, 0.95));
  note(state, "scroll_raster_p95_ms", c, percentile(rasters, 0.95));
}

void BM_Stream(benchmark::State& state, const Case& c) {
  if (!usable(state)) return;
  Fixture& f = fixture();
  ScaleWindow w(f);
  w.open(c.id, true);
  std::vector<double> frames, draws, rasters;
  for (auto _ : state) {
    qvtest::send_prompt(f.standin.engine->url(), f.standin.engine->token(),
                        f.standin.project.string(), c.id, "Look around the project once more.");
    bool seen_running = false;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
      const bool running = w.model().busy_sessions.contains(c.id);
      seen_running = seen_running || running;
      if (seen_running && !running && !w.loading()) break;
      const std::uint64_t serial = w.root().view.frame_serial;
      const auto start = Clock::now();
      w.draw();
      const double drawn = ms_since(start);
      const auto raster = Clock::now();
      w.raster();
      if (w.root().view.frame_serial != serial) {
        draws.push_back(drawn);
        rasters.push_back(ms_since(raster));
        frames.push_back(ms_since(start));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
  }
  note(state, "stream_p95_ms", c, percentile(frames, 0.95));
  // The draw alone and the raster of the scene alone, as for the wheel.
  note(state, "stream_draw_p95_ms", c, percentile(draws, 0.95));
  note(state, "stream_raster_p95_ms", c, percentile(rasters, 0.95));
  state.counters["frames"] = static_cast<double>(frames.size());
}

// The recorded turns' events, played into session `id` again and again with fresh message ids,
// about 20,000 of them.
const std::vector<std::string>& replayed_events(const std::string& id) {
  static std::map<std::string, std::vector<std::string>> made;
  auto& out = made[id];
  if (!out.empty()) return out;
  const auto& turns = fixture().turns;
  for (int round = 0; out.size() < 20000 && !turns.events.empty(); ++round)
    for (std::string text : turns.events) {
      appbench::replace_all(text, turns.session_id, id);
      // Each round's ids sort after the ones before, as the engine's do.
      for (const auto& m : turns.messages)
        appbench::replace_all(text, m.id, fmt::format("msg_z{:04d}{}", round, m.id.substr(4)));
      out.push_back(std::move(text));
    }
  return out;
}

// One pass of decode alone over the events, in events per second.
double decode_pass(const std::vector<std::string>& events) {
  const auto start = Clock::now();
  for (const auto& e : events) benchmark::DoNotOptimize(quelvarine::decode_event(e));
  return static_cast<double>(events.size()) / (ms_since(start) / 1000);
}

// The median pass: on a machine others load, a pass that lost its core for a while (or the first,
// which takes fresh memory from the system and finds the texts cold) is not the figure, and a
// mean over passes moved with every such pass.
double median(std::vector<double> v) { return percentile(std::move(v), 0.5); }

void BM_DecodeAlone(benchmark::State& state, const Case& c) {
  if (!usable(state)) return;
  const auto& events = replayed_events(c.id);
  decode_pass(events);
  std::vector<double> rates;
  for (auto _ : state) rates.push_back(decode_pass(events));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(events.size()));
  note(state, "decode_per_s", c, median(rates), false);
}

// The stream thread's half of the road: each event decoded and made the message the UI thread
// reads, as the application's event sink makes it.
std::optional<app::message::Event> streamed(app::DecodedEventPoster& poster,
                                            const std::string& text) {
  auto decoded = quelvarine::decode_event(text);
  if (!decoded || !*decoded) return std::nullopt;
  return poster.message(std::move(**decoded));
}

// The UI thread's half: the message loop's handling of the stream's message.
void handled(app::Root& r, app::message::Event event) {
  app::handle_app_message_timed(r, std::move(event));
}

// Events in batches from the stream thread to the UI thread, as the application's channel
// carries them.
class EventQueue {
 public:
  void push(std::vector<app::message::Event> batch, bool last) {
    const std::lock_guard lock(mutex_);
    std::move(batch.begin(), batch.end(), std::back_inserter(queued_));
    done_ = done_ || last;
    ready_.notify_one();
  }
  // The events queued so far; empty once the stream has ended and all were taken.
  std::vector<app::message::Event> take() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return !queued_.empty() || done_; });
    return std::exchange(queued_, {});
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<app::message::Event> queued_;
  bool done_ = false;
};

// The recorded events through the application's own road into a window holding the session: the
// stream thread decodes each event, the UI thread handles it as the message
// loop does (the engine's requests left out: the replayed messages are not in its store), both at
// once as in the application; and the same work on one thread beside it.
// Each round also times a pass of decode alone just before, so that the two are compared in the
// same conditions; the figures are the rounds' medians.
void BM_DecodeAndApply(benchmark::State& state, const Case& c) {
  if (!usable(state)) return;
  const auto& events = replayed_events(c.id);
  const auto count = static_cast<double>(events.size());
  std::vector<double> applied, one_thread, beside, ratios;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<ScaleWindow>(fixture());
    w->open(c.id, true);
    w->update([](app::Root& r) { r.blocking.reset(); });
    beside.push_back(decode_pass(events));
    state.ResumeTiming();
    const auto start = Clock::now();
    w->update([&](app::Root& r) {
      EventQueue queue;
      std::thread stream([&] {
        constexpr std::size_t kBatch = 64;
        app::DecodedEventPoster poster;
        std::vector<app::message::Event> batch;
        for (const auto& text : events)
          if (auto event = streamed(poster, text)) {
            batch.push_back(std::move(*event));
            if (batch.size() == kBatch) queue.push(std::exchange(batch, {}), false);
          }
        queue.push(std::move(batch), true);
      });
      for (auto batch = queue.take(); !batch.empty(); batch = queue.take())
        for (auto& event : batch) handled(r, std::move(event));
      stream.join();
    });
    applied.push_back(count / (ms_since(start) / 1000));
    ratios.push_back(applied.back() / beside.back());
    state.PauseTiming();
    w.reset();
    w = std::make_unique<ScaleWindow>(fixture());
    w->open(c.id, true);
    w->update([](app::Root& r) { r.blocking.reset(); });
    const auto one = Clock::now();
    w->update([&](app::Root& r) {
      app::DecodedEventPoster poster;
      for (const auto& text : events)
        if (auto event = streamed(poster, text)) handled(r, std::move(*event));
    });
    one_thread.push_back(count / (ms_since(one) / 1000));
    w.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(events.size()));
  note(state, "one_thread_per_s", c, median(one_thread), false);
  note(state, "decode_beside_per_s", c, median(beside), false);
  note(state, "applied_ratio", c, median(ratios), false);
  note(state, "applied_per_s", c, median(applied), false);
}

// The window cases of every session run first: the decode cases keep each session's replayed
// events for the rest of the run, which would count towards a later window case's peak.
void register_cases() {
  const std::vector<const Case*> cases{&kEmpty, &kMessages, &kParts};
  for (const Case* c : cases) {
    const std::string n = c->name;
    benchmark::RegisterBenchmark(("Select/" + n).c_str(), BM_Select, *c)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    benchmark::RegisterBenchmark(("Scroll/" + n).c_str(), BM_Scroll, *c)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(240);
    benchmark::RegisterBenchmark(("Stream/" + n).c_str(), BM_Stream, *c)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
  }
  for (const Case* c : cases) {
    const std::string n = c->name;
    benchmark::RegisterBenchmark(("DecodeAlone/" + n).c_str(), BM_DecodeAlone, *c)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(9);
    benchmark::RegisterBenchmark(("DecodeAndApply/" + n).c_str(), BM_DecodeAndApply, *c)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
  }
}

// Each long session's figure beside the empty session's, and their ratio.
void print_summary() {
  auto& f = figures();
  fmt::print("\n{:<16} {:>12} {:>14} {:>8} {:>14} {:>8}\n", "measure", "empty", "5000 msgs",
             "ratio", "10000 parts", "ratio");
  for (const auto& [measure, by_case] : f) {
    auto at = [&](const char* name) {
      const auto it = by_case.find(name);
      return it == by_case.end() ? 0.0 : it->second;
    };
    const double empty = at(kEmpty.name);
    auto ratio = [&](double v) { return empty > 0 ? v / empty : 0.0; };
    fmt::print("{:<16} {:>12.2f} {:>14.2f} {:>8.2f} {:>14.2f} {:>8.2f}\n", measure, empty,
               at(kMessages.name), ratio(at(kMessages.name)), at(kParts.name),
               ratio(at(kParts.name)));
  }
  if (f.contains("applied_per_s") && f.contains("decode_per_s"))
    for (const Case* c : {&kEmpty, &kMessages, &kParts})
      if (f["decode_per_s"][c->name] > 0)
        fmt::print("applied / decode alone, {}: {:.2f} (each beside a pass of its own: {:.2f})\n",
                   c->name, f["applied_per_s"][c->name] / f["decode_per_s"][c->name],
                   f["applied_ratio"][c->name]);
}

}  // namespace

int main(int argc, char** argv) {
  app::wire_application();
  benchmark::Initialize(&argc, argv);
  register_cases();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  print_summary();
  return 0;
}
