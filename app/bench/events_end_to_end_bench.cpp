// Engine events applied end to end beside decoding the same event texts alone in memory: the
// stand-in engine replays 10,000 logged events of real scripted turns into its event stream, and
// the application reads them as it always does (HTTP, its event-stream thread, decoding) and its
// message loop applies them to the window holding the session open, painting its frames as the
// loop does; a case is counted until the last event, a rename of the session, shows in the model.
// Each round times a pass of decode alone over the same texts just before, so that the two are
// compared in the same conditions; the figures are the rounds' medians.
// For a profile of the measured stretch alone: callgrind's --toggle-collect='*replay_into_window*'
// (its stream thread counted with --separate-threads).
#include "app/bench/support/bench_standin.h"
#include "app/bench/support/long_session.h"
#include "app/bench/support/standin_bench_window.h"
#include "app/src/core/root.h"
#include "app/src/wiring/start_up.h"
#include "json/src/json.h"
#include "json/src/reader.h"
#include "json/src/writer.h"
#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/src/events/decode_event.h"
#include "ui/src/platform/headless/headless.h"
#include "ui/src/ui.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <expected>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kEvents = 10'000;
// The desktop loop's pace: a frame no input asked for at most once a refresh of a 60 Hz display.
constexpr auto kFrameInterval = std::chrono::microseconds(16'667);
constexpr const char* kReplayedTitle = "Replayed to the end";
// What begins every replayed message id; a round puts a letter of its own after it, so that its
// ids sort after those of the rounds before (and after the engine's own).
constexpr std::string_view kRoundMark = "msg_z";

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor time in milliseconds: of the calling thread, of the whole process (its threads that
// ended included), or of every thread of another process (none when it cannot be read).
double cpu_ms(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
double process_cpu_ms(int pid) {
  double ns = 0;
  std::error_code ec;
  for (const auto& task : fs::directory_iterator(fmt::format("/proc/{}/task", pid), ec)) {
    std::ifstream in(task.path() / "schedstat");
    double on_cpu = 0;
    if (in >> on_cpu) ns += on_cpu;
  }
  return ns / 1e6;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The stand-in with one session of real scripted turns, and 10,000 events made from what the
// stream carried for them: the turns again and again with fresh message ids, as later turns of
// the same session, the last event a rename that says the replay has ended. The stand-in keeps
// what a replay tells of, so each round replays them under ids of its own (`round_events`):
// with the same ids, a later round would update messages the opened session already holds
// rather than add new ones as a turn does.
struct Fixture {
  appbench::BenchStandin standin;
  appbench::RecordedTurns turns;
  std::vector<std::string> events;  // envelopes {directory, payload}, as the stream's data
  bool ready = false;

  Fixture() {
    if (!standin.engine) return;
    turns = appbench::record_bench_turns(standin);
    // The session's making is left out: later turns of a session make none, and the list the
    // window reads again on it would put back the engine's own title.
    std::erase_if(turns.events, [](const std::string& text) {
      return text.find(R"("type":"session.created")") != std::string::npos;
    });
    for (int round = 0; events.size() < kEvents - 1 && !turns.events.empty(); ++round)
      for (std::string text : turns.events) {
        if (events.size() == kEvents - 1) break;
        for (const auto& m : turns.messages)
          appbench::replace_all(text, m.id,
                                fmt::format("{}{:04d}{}", kRoundMark, round, m.id.substr(4)));
        events.push_back(std::move(text));
      }
    auto info = json::parse(turns.session_record);
    if (!info || !info->is_object()) return;
    info->set("title", std::string(kReplayedTitle));
    json::Object properties;
    properties.set("info", std::move(*info));
    json::Object payload;
    payload.set("type", std::string("session.updated"));
    payload.set("properties", json::Value(std::move(properties)));
    json::Object envelope;
    envelope.set("directory", standin.project.string());
    envelope.set("payload", json::Value(std::move(payload)));
    events.push_back(json::write(json::Value(std::move(envelope))));
    ready = events.size() == kEvents;
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// The fixture's events under the message ids of round `round`.
std::vector<std::string> round_events(const Fixture& f, std::size_t round) {
  const std::string mark = fmt::format("{}{}", kRoundMark, static_cast<char>('a' + round % 26));
  std::vector<std::string> out = f.events;
  for (std::string& text : out) appbench::replace_all(text, std::string(kRoundMark), mark);
  return out;
}

// The application's window on the stand-in, its loop run as the desktop loop runs it: the work
// that is ready, a frame painted when one is due, then a wait for the next wake.
class Window : public appbench::StandinBenchWindow {
 public:
  explicit Window(Fixture& f) : StandinBenchWindow(f.standin) {
    app_.app().set_frame_interval(kFrameInterval);
    run_until([&] { return !model().sessions.empty(); });
  }

  std::string title(const std::string& id) {
    for (const auto& s : model().sessions)
      if (s.id == id) return s.title;
    return {};
  }
  // What the loop did: its turns, the frames it drew (a turn may draw more than one), and the
  // seconds it spent on the work of its turns and on painting.
  std::size_t turns = 0, frames = 0;
  double applying = 0, painting = 0;
  // Processor milliseconds of the replay: the loop's thread, the application's other threads
  // (the event stream's above all) and the engine.
  double loop_cpu = 0, others_cpu = 0, engine_cpu = 0;
  // Runs the loop until `done` holds; false when the limit passed first.
  bool run_until(const std::function<bool()>& done,
                 std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto deadline = Clock::now() + limit;
    auto last = Clock::now();
    while (true) {
      const std::uint64_t serial = root().view.frame_serial;
      const auto worked = Clock::now();
      // The headless clock is moved by hand: it keeps to the time that passed, as the desktop's
      // does, so that frames are paced as there.
      app_.app().executor().advance_clock(worked - last);
      last = worked;
      app_.run_until_parked();
      const auto painted = Clock::now();
      if (root().view.frame_serial != serial) {
        benchmark::DoNotOptimize(window_.capture());
        frames += root().view.frame_serial - serial;
      }
      applying += std::chrono::duration<double>(painted - worked).count();
      painting += std::chrono::duration<double>(Clock::now() - painted).count();
      ++turns;
      if (done()) return true;
      if (Clock::now() >= deadline) return false;
      auto wait = std::chrono::duration_cast<ui::Duration>(std::chrono::milliseconds(50));
      if (auto frame = app_.app().next_frame_due())
        wait = std::clamp(*frame - app_.app().now(), ui::Duration::zero(), wait);
      app_.app().executor().waker()->wait(wait);
    }
  }
  // Opens the session with all of its messages and waits until its load ended and the event
  // stream delivers: a rename made through the engine shows.
  bool open(const Fixture& f, const std::string& id) {
    update([&](app::Root& r) {
      r.transcript_limits.insert_or_assign(id, std::nullopt);
      app::open_session(r, id);
    });
    if (!run_until(
            [&] { return !root().transcript_load.session_id && !model().transcript.empty(); }))
      return false;
    for (int attempt = 0; attempt < 40; ++attempt) {
      const std::string name = fmt::format("Listening {}", attempt);
      qvtest::http("PATCH", f.standin.engine->url() + "/session/" + id, f.standin.engine->token(),
                   fmt::format(R"({{"title":"{}"}})", name));
      if (run_until([&] { return title(id) == name; }, std::chrono::seconds(1))) return true;
    }
    return false;
  }
};

// One pass of decode alone over the event texts, in events per second.
double decode_pass(const std::vector<std::string>& events) {
  const auto start = Clock::now();
  for (const auto& e : events) benchmark::DoNotOptimize(quelvarine::decode_event(e));
  return static_cast<double>(events.size()) / seconds_since(start);
}

// The measured stretch, in a function of its own for a profile of it alone: the replay asked of
// the engine on a thread of its own, the window's loop run until the last event shows. Events
// per second, or what went wrong when they did not all arrive.
[[gnu::noinline]] std::expected<double, std::string> replay_into_window(Window& w, const Fixture& f,
                                                                        const std::string& body,
                                                                        std::size_t events) {
  // The engine reads the log first, outside the measured stretch.
  const long kept = qvtest::http("POST", f.standin.engine->url() + "/standin/replay/log",
                                 f.standin.engine->token(), body)
                        .status;
  if (kept != 200)
    return std::unexpected(
        fmt::format("the engine answered the log of {} bytes with {}", body.size(), kept));
  w.turns = w.frames = 0;
  w.applying = w.painting = 0;
  const int engine_pid = f.standin.engine->pid().value_or(0);
  const double engine_before = process_cpu_ms(engine_pid);
  const double loop_before = cpu_ms(CLOCK_THREAD_CPUTIME_ID);
  const double all_before = cpu_ms(CLOCK_PROCESS_CPUTIME_ID);
  const auto start = Clock::now();
  long status = 0;
  std::thread replay([&] {
    status =
        qvtest::http("POST", f.standin.engine->url() + "/standin/replay", f.standin.engine->token())
            .status;
  });
  const bool seen = w.run_until([&] { return w.title(f.turns.session_id) == kReplayedTitle; });
  const double took = seconds_since(start);
  w.loop_cpu = cpu_ms(CLOCK_THREAD_CPUTIME_ID) - loop_before;
  w.others_cpu = cpu_ms(CLOCK_PROCESS_CPUTIME_ID) - all_before - w.loop_cpu;
  w.engine_cpu = process_cpu_ms(engine_pid) - engine_before;
  replay.join();
  if (status != 200)
    return std::unexpected(fmt::format("the engine answered the replay with {}", status));
  if (!seen) return std::unexpected(std::string("the last replayed event never showed"));
  return static_cast<double>(events) / took;
}

void BM_EndToEnd(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ready) {
    state.SkipWithError("the stand-in engine did not start or played no turn");
    return;
  }
  std::vector<double> applied, decoded, ratios, turns, frames, applying, painting, loop_cpu,
      others_cpu, engine_cpu;
  for (auto _ : state) {
    state.PauseTiming();
    Window w(f);
    if (!w.open(f, f.turns.session_id)) {
      state.SkipWithError("the session did not open, or its events did not arrive");
      return;
    }
    const std::vector<std::string> events = round_events(f, applied.size());
    decoded.push_back(decode_pass(events));
    std::string body;
    for (const auto& e : events) body += e + "\n";
    state.ResumeTiming();
    const auto rate = replay_into_window(w, f, body, events.size());
    if (!rate) {
      state.SkipWithError(rate.error().c_str());
      return;
    }
    applied.push_back(*rate);
    ratios.push_back(applied.back() / decoded.back());
    turns.push_back(static_cast<double>(w.turns));
    frames.push_back(static_cast<double>(w.frames));
    applying.push_back(w.applying * 1000);
    painting.push_back(w.painting * 1000);
    loop_cpu.push_back(w.loop_cpu);
    others_cpu.push_back(w.others_cpu);
    engine_cpu.push_back(w.engine_cpu);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(f.events.size()));
  state.counters["applied_per_s"] = median(applied);
  state.counters["decode_per_s"] = median(decoded);
  state.counters["ratio"] = median(ratios);
  state.counters["loop_turns"] = median(turns);
  state.counters["frames"] = median(frames);
  state.counters["applying_ms"] = median(applying);
  state.counters["painting_ms"] = median(painting);
  state.counters["loop_cpu_ms"] = median(loop_cpu);
  state.counters["others_cpu_ms"] = median(others_cpu);
  state.counters["engine_cpu_ms"] = median(engine_cpu);
  fmt::print(
      "events applied end to end: {:.0f} a second, decode alone {:.0f}: {:.2f} of decode "
      "alone (median of {} rounds, each beside a pass of its own)\n",
      median(applied), median(decoded), median(ratios), ratios.size());
}
BENCHMARK(BM_EndToEnd)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
