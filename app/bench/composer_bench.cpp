// The composer's speed in the application's window on the headless backend, with real text and
// pixels: a keystroke to its painted frame in a composer holding 10 KB, 1 MB or 5 MB of prose and
// code, in lines, as one line or as one line with no space, beside an empty one; Enter to the
// first streamed delta of the answer painted, against the stand-in engine; Enter with a long
// prompt to the frame that shows it sent; and a large paste to its frames. Each case times whole
// frames (built and rasterised, as the desktop backend does each frame); p50/p95 are counters in
// milliseconds.
#include "app/bench/support/bench_standin.h"
#include "app/bench/support/bench_window.h"
#include "app/src/core/root.h"
#include "app/src/model/running_state.h"
#include "app/src/views/media/media_feature.h"
#include "app/src/wiring/start_up.h"
#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"
#include "ui/src/platform/headless/headless.h"
#include "ui/src/text_system.h"
#include "ui/src/ui.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void report_percentiles(benchmark::State& state, std::vector<double> samples,
                        const std::string& prefix = "") {
  std::sort(samples.begin(), samples.end());
  auto at = [&](double q) {
    return samples.empty()
               ? 0.0
               : samples[std::min(samples.size() - 1, size_t(q * double(samples.size())))];
  };
  state.counters[prefix + "p50_ms"] = at(0.50);
  state.counters[prefix + "p95_ms"] = at(0.95);
}

// The process's resident memory in MB, from /proc.
double resident_mb() {
  std::ifstream statm("/proc/self/statm");
  double pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * double(sysconf(_SC_PAGESIZE)) / double(1 << 20);
}

// What a person pastes into a prompt: paragraphs of prose with a code block between them, cut
// to `bytes` on a character boundary (the text is ASCII).
std::string prompt_text(size_t bytes) {
  constexpr std::string_view kProse =
      "The upload test fails about one run in ten on the build machines, never on mine. "
      "It looks like the retry loop reads the response before the server has flushed it, "
      "so the parser sees half a body and gives up. Could you look at the client below and "
      "tell me where the read should wait?\n\n";
  constexpr std::string_view kCode =
      "```cpp\n"
      "std::expected<Reply, Error> Client::send(const Request& request) {\n"
      "  for (int attempt = 0; attempt < kAttempts; ++attempt) {\n"
      "    auto reply = TRY(connection_.write(request.bytes()));\n"
      "    if (reply.status == 503) continue;  // the server is busy: try again\n"
      "    return parse_reply(reply.body);\n"
      "  }\n"
      "  return std::unexpected(Error::GaveUp);\n"
      "}\n"
      "```\n\n";
  std::string text;
  for (int block = 0; text.size() < bytes; ++block) text += block % 3 == 2 ? kCode : kProse;
  text.resize(bytes);
  return text;
}

app::Running launch(ui::headless::TestApp& t, const std::filesystem::path& folder) {
  return app::finish_launching(t.app(), app::StartUpOptions{.start_engine = false,
                                                            .read_settings = false,
                                                            .working_folder = folder,
                                                            .keep_awake = false});
}

// The application's window with its message loop, driven as a person would drive it.
class ComposerWindow {
 public:
  explicit ComposerWindow(const std::filesystem::path& folder)
      : running_(launch(test_app_, folder)), window_(test_app_, running_.window) {
    window_.draw();
  }

  app::Root& root() {
    auto entity = ui::root_view<app::Root>(window_.window());
    return const_cast<app::Root&>(entity->read(test_app_.app()));
  }
  const app::AppModel& model() { return root().model; }
  ui::headless::TestWindow& window() { return window_; }
  void post(app::AppMessage message) { app::send_app_message(running_.sender, std::move(message)); }
  void update(const std::function<void(app::Root&)>& fn) {
    auto entity = ui::root_view<app::Root>(window_.window());
    (void)entity->update(test_app_.app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
      fn(r);
      cx.notify();
    });
  }
  // Runs what is waiting and draws the frame it leaves, rasterised.
  void paint() {
    window_.draw();
    benchmark::DoNotOptimize(window_.capture());
  }
  // Runs what is ready and draws one frame, rasterised, as a turn of the desktop loop does.
  void one_frame() {
    test_app_.app().executor().run_ready();
    window_.window().draw();
    benchmark::DoNotOptimize(window_.capture());
  }
  // Whether the window asks for another frame (a long text still being laid out).
  bool asks_for_frames() {
    return window_.window().dirty() || window_.window().animation_requested();
  }
  // Draws until the window asks for no more frames, as a keystroke's frame is measured at rest.
  void settle() {
    for (int round = 0; round < 100'000 && asks_for_frames(); ++round) one_frame();
  }
  ui::headless::TestApp& test_app() { return test_app_; }
  // Sleeps until something is posted to the window or `limit` passes.
  void wait_for_work(std::chrono::milliseconds limit) {
    test_app_.app().executor().waker()->wait(limit);
  }
  // Draws, waking for each message posted, until `done` holds after a frame or the limit passes.
  bool paint_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
    const auto deadline = Clock::now() + limit;
    while (true) {
      window_.draw();
      if (done()) {
        benchmark::DoNotOptimize(window_.capture());
        return true;
      }
      if (Clock::now() >= deadline) return false;
      test_app_.app().executor().waker()->wait(1ms);
    }
  }

 private:
  ui::headless::TestApp test_app_{ui::headless::Rendering::Pixels};
  app::Running running_;
  ui::headless::TestWindow window_;
};

// A keystroke in the focused composer to its painted frame. The rounds alternate a typed "x"
// and a Backspace, so the text keeps its size; an open session with a short exchange sits above.
// Per keystroke: `frames` drawn (one; more means a frame asked for the next), text layouts
// `shaped` anew and `cache_hits` taken from the text system's cache.
void KeystrokeToPaintedFrame(benchmark::State& state) {
  const size_t bytes = size_t(state.range(0));
  ComposerWindow w(std::filesystem::temp_directory_path());
  w.update([&](app::Root& r) {
    appbench::open_short_exchange(r.model, "ses_bench", "Composer",
                                  "Why does the upload test fail now and then?",
                                  "Paste the client's `send` and I will have a look.");
    r.model.composer.text = prompt_text(bytes);
    // The second argument 0: the same prompt as one line, as a pasted log; 2: one line with no
    // space, as a minified file or an encoded blob. The text is laid out whole before the
    // keystrokes are timed.
    if (state.range(1) == 0)
      std::replace(r.model.composer.text.begin(), r.model.composer.text.end(), '\n', ' ');
    if (state.range(1) == 2)
      for (char& c : r.model.composer.text)
        if (c == '\n' || c == ' ') c = '_';
  });
  w.paint();
  if (!w.window().click("composer")) {
    state.SkipWithError("no composer in the window");
    return;
  }
  w.paint();
  w.settle();
  if (w.model().composer.text.size() != bytes) {
    state.SkipWithError("the composer does not hold the text");
    return;
  }
  std::vector<double> frames;
  bool typed = false;
  const uint64_t first_frame = w.window().window().frame_count();
  const ui::TextSystem::CacheStats before = ui::TextSystem::shared().cache_stats();
  for (auto _ : state) {
    const auto start = Clock::now();
    if (typed)
      w.window().keystrokes("backspace");
    else
      w.window().type_text("x");
    w.paint();
    const double ms = ms_since(start);
    state.SetIterationTime(ms / 1000);
    frames.push_back(ms);
    typed = !typed;
  }
  if (w.model().composer.text.size() != bytes + (typed ? 1 : 0))
    state.SkipWithError("the keystrokes did not reach the composer");
  const ui::TextSystem::CacheStats after = ui::TextSystem::shared().cache_stats();
  const double rounds = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["shaped"] = double(after.misses - before.misses) / rounds;
  state.counters["cache_hits"] = double(after.hits - before.hits) / rounds;
  state.counters["bytes"] = double(bytes);
  state.counters["frames"] = double(w.window().window().frame_count() - first_frame) / rounds;
  state.counters["resident_mb"] = resident_mb();
  report_percentiles(state, frames);
}
BENCHMARK(KeystrokeToPaintedFrame)
    ->ArgNames({"bytes", "lines"})
    ->Args({0, 1})
    ->Args({10 * 1024, 1})
    ->Args({10 * 1024, 0})
    ->Args({1024 * 1024, 1})
    ->Args({1024 * 1024, 0})
    ->Args({5 * 1024 * 1024, 1})
    ->Args({5 * 1024 * 1024, 0})
    ->Args({1024 * 1024, 2})
    ->Args({5 * 1024 * 1024, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// A log of `bytes` pasted with Ctrl+V into the empty composer, as a person pastes one: the
// key to its painted frame (`paste_frame`), the longest frame after it while the window lays the
// text out over the frames that follow (`longest_frame`), and the time until it asks for no more
// (`laid_out`, the iteration). The window must never take a frame of seconds on the way.
void PasteToPaintedFrames(benchmark::State& state) {
  const size_t bytes = size_t(state.range(0));
  ComposerWindow w(std::filesystem::temp_directory_path());
  w.update([&](app::Root& r) {
    appbench::open_short_exchange(r.model, "ses_bench", "Composer",
                                  "Why does the upload test fail now and then?",
                                  "Paste the log and I will have a look.");
  });
  w.paint();
  if (!w.window().click("composer")) {
    state.SkipWithError("no composer in the window");
    return;
  }
  w.settle();
  // A log of lines that differ, so that no line's shape comes from the text system's cache.
  std::string text;
  for (int line = 0; text.size() < bytes; ++line)
    text += fmt::format("{:07} GET file:///home/someone/projects/upload/tests/case-{:07}.txt 200\n",
                        line, line * 7);
  text.resize(bytes);
  const ui::Keystroke paste = ui::parse_keystrokes("ctrl-v")->front();
  std::vector<double> paste_frames, longest_frames, laid_out;
  for (auto _ : state) {
    w.update([&](app::Root& r) { r.model.composer.text.clear(); });
    w.settle();
    w.test_app().platform().write_clipboard(ui::ClipboardItem{text, std::nullopt});
    const auto start = Clock::now();
    w.window().window().dispatch_keystroke(paste);
    w.one_frame();
    paste_frames.push_back(ms_since(start));
    double longest = paste_frames.back();
    while (w.asks_for_frames()) {
      const auto frame = Clock::now();
      w.one_frame();
      longest = std::max(longest, ms_since(frame));
    }
    const double ms = ms_since(start);
    state.SetIterationTime(ms / 1000);
    laid_out.push_back(ms);
    longest_frames.push_back(longest);
    if (w.model().composer.text.size() != bytes) {
      state.SkipWithError("the paste did not reach the composer");
      break;
    }
  }
  state.counters["bytes"] = double(bytes);
  state.counters["resident_mb"] = resident_mb();
  report_percentiles(state, paste_frames, "paste_frame_");
  report_percentiles(state, longest_frames, "longest_frame_");
  report_percentiles(state, laid_out, "laid_out_");
}
BENCHMARK(PasteToPaintedFrames)
    ->ArgNames({"bytes"})
    ->Arg(1024 * 1024)
    ->Arg(7'600'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// `files` files dropped on the composer at once, then a frame of the composer with the chips
// they left (at most a message's share of them; the rest are left out with a notice): the drop
// to its painted frame as `drop_ms`, then each painted frame as the iteration.
void FrameAfterFilesDropped(benchmark::State& state) {
  const auto files = std::size_t(state.range(0));
  qvtest::TempDir folder;
  std::vector<std::filesystem::path> paths;
  for (std::size_t i = 0; i < files; ++i) {
    paths.push_back(folder / fmt::format("notes-{:05}.txt", i));
    std::ofstream(paths.back()) << "a line of notes\n";
  }
  ComposerWindow w(folder.path());
  w.update([&](app::Root& r) {
    appbench::open_short_exchange(r.model, "ses_bench", "Composer", "Read these, please.",
                                  "Drop the files on the composer.");
  });
  w.paint();
  const auto composer = w.window().bounds("composer");
  if (!composer) {
    state.SkipWithError("no composer in the window");
    return;
  }
  const std::size_t shown = std::min(files, app::kMaxAttachments);
  const auto dropped = Clock::now();
  w.window().drop_files(composer->center(), paths);
  w.paint();
  const double drop_ms = ms_since(dropped);
  if (!w.paint_until([&] { return w.model().composer.attachments.size() == shown; })) {
    state.SkipWithError("the files were not attached");
    return;
  }
  std::vector<double> frames;
  for (auto _ : state) {
    const auto start = Clock::now();
    w.window().window().refresh();
    w.paint();
    const double ms = ms_since(start);
    state.SetIterationTime(ms / 1000);
    frames.push_back(ms);
  }
  state.counters["drop_ms"] = drop_ms;
  state.counters["chips"] = double(w.model().composer.attachments.size());
  state.counters["resident_mb"] = resident_mb();
  report_percentiles(state, frames);
}
BENCHMARK(FrameAfterFilesDropped)
    ->ArgNames({"files"})
    ->Arg(10)
    ->Arg(100)
    ->Arg(10'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);

bool listed(const app::AppModel& model, const std::string& id, const std::string& title = "") {
  return std::any_of(model.sessions.begin(), model.sessions.end(), [&](const auto& e) {
    return e.id == id && (title.empty() || e.title == title);
  });
}

// Renames the session until the window shows the new title: the stream is then connected, and
// no event of a turn is lost to a stream still connecting.
bool until_stream_connected(ComposerWindow& w, appbench::BenchStandin& s, const std::string& id) {
  for (int attempt = 0; attempt < 80; ++attempt) {
    const std::string title = fmt::format("Listening {}", attempt);
    qvtest::http("PATCH",
                 qvtest::with_directory(s.engine->url() + "/session/" + id, s.project.string()),
                 s.engine->token(), fmt::format(R"({{"title":"{}"}})", title));
    if (w.paint_until([&] { return listed(w.model(), id, title); }, 250ms)) return true;
  }
  return false;
}

size_t assistant_rows_reading(const app::AppModel& model, std::string_view text) {
  return size_t(std::count_if(
      model.transcript.begin(), model.transcript.end(), [&](const app::TranscriptMessage& m) {
        return m.role == "assistant" && app::message_text(m).starts_with(text);
      }));
}

// Enter in the composer to the frame that paints the answer's first delta. The prompt is typed
// beforehand, untimed; a `ticks:1` turn streams one delta ("tick 1 ") at once, so the time is
// the road there and back: the prompt request, the engine's event stream, the intake and the
// frame. `user_row` is Enter to the frame that shows the person's message.
void SendToFirstDeltaPainted(benchmark::State& state) {
  appbench::BenchStandin s;
  if (!s.engine) {
    state.SkipWithError("the stand-in engine did not start");
    return;
  }
  const std::string id =
      qvtest::create_session(s.engine->url(), s.engine->token(), s.project.string());
  ComposerWindow w(s.project);
  const auto client = quelvarine::new_engine_client(s.engine->url(), s.engine->token());
  w.post(app::message::ServerReady{app::EngineInfo{}, client, quelvarine::BlockingClient(client),
                                   s.store()});
  if (id.empty() || !w.paint_until([&] { return listed(w.model(), id); }) ||
      !until_stream_connected(w, s, id) || !w.window().click("session-" + id) ||
      !w.paint_until([&] { return w.model().active_session_id == id; })) {
    state.SkipWithError("the session did not open");
    return;
  }
  std::vector<double> deltas;
  std::vector<double> user_rows;
  int round = 0;
  for (auto _ : state) {
    const std::string prompt = fmt::format("Round {} ticks:1", ++round);
    const size_t answers = assistant_rows_reading(w.model(), "tick 1");
    w.window().click("composer");
    w.window().type_text(prompt);
    w.paint();
    auto user_row_in = [&] {
      return std::any_of(
          w.model().transcript.begin(), w.model().transcript.end(),
          [&](const auto& m) { return m.role == "user" && app::message_text(m) == prompt; });
    };
    auto delta_in = [&] { return assistant_rows_reading(w.model(), "tick 1") > answers; };
    const auto start = Clock::now();
    w.window().keystrokes("enter");
    std::optional<double> user_row_ms;
    const bool painted = w.paint_until([&] {
      if (!user_row_ms && user_row_in()) user_row_ms = ms_since(start);
      return delta_in();
    });
    const double ms = ms_since(start);
    state.SetIterationTime(ms / 1000);
    if (!painted) {
      state.SkipWithError("the first delta was never painted");
      break;
    }
    deltas.push_back(ms);
    if (user_row_ms) user_rows.push_back(*user_row_ms);
    // The turn ends before the next round's prompt, which would otherwise wait queued.
    if (!w.paint_until([&] { return !app::running_active_session(w.model()); })) {
      state.SkipWithError("the turn did not end");
      break;
    }
  }
  report_percentiles(state, deltas);
  report_percentiles(state, user_rows, "user_row_");
}
BENCHMARK(SendToFirstDeltaPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Enter with a long prompt in the composer to the frame that shows the person's message, read
// back from the engine. The window must not freeze on the way: `enter_frame` is Enter to its own
// frame, `longest_frame` the longest single frame until the message shows, and `user_row` the
// whole road (the request, the engine's events with the whole text, the intake and the frame).
void SendLongPromptToUserRowPainted(benchmark::State& state) {
  const size_t bytes = size_t(state.range(0));
  appbench::BenchStandin s;
  if (!s.engine) {
    state.SkipWithError("the stand-in engine did not start");
    return;
  }
  const std::string id =
      qvtest::create_session(s.engine->url(), s.engine->token(), s.project.string());
  ComposerWindow w(s.project);
  const auto client = quelvarine::new_engine_client(s.engine->url(), s.engine->token());
  w.post(app::message::ServerReady{app::EngineInfo{}, client, quelvarine::BlockingClient(client),
                                   s.store()});
  if (id.empty() || !w.paint_until([&] { return listed(w.model(), id); }) ||
      !until_stream_connected(w, s, id) || !w.window().click("session-" + id) ||
      !w.paint_until([&] { return w.model().active_session_id == id; })) {
    state.SkipWithError("the session did not open");
    return;
  }
  std::vector<double> enter_frames, longest_frames, user_rows;
  int round = 0;
  for (auto _ : state) {
    const std::string head = fmt::format("Round {} ticks:1\n\n", ++round);
    const std::string prompt = head + prompt_text(bytes);
    w.update([&](app::Root& r) { r.model.composer.text = prompt; });
    w.paint();
    w.window().click("composer");
    w.paint();
    auto user_row_in = [&] {
      return std::any_of(
          w.model().transcript.begin(), w.model().transcript.end(), [&](const auto& m) {
            if (m.role != "user" || m.parts.empty()) return false;
            // Read in place: a copy of the whole text each frame would be timed.
            const auto* text = std::get_if<app::TextPart>(&m.parts.front());
            return text && text->text.size() == prompt.size() && text->text.starts_with(head);
          });
    };
    const auto start = Clock::now();
    w.window().keystrokes("enter");
    w.paint();
    enter_frames.push_back(ms_since(start));
    double longest = enter_frames.back();
    const auto deadline = Clock::now() + 60s;
    bool shown = false;
    while (Clock::now() < deadline) {
      const auto frame = Clock::now();
      w.paint();
      longest = std::max(longest, ms_since(frame));
      if ((shown = user_row_in())) break;
      w.wait_for_work(1ms);
    }
    const double ms = ms_since(start);
    state.SetIterationTime(ms / 1000);
    if (!shown) {
      state.SkipWithError("the prompt was never shown sent");
      break;
    }
    user_rows.push_back(ms);
    longest_frames.push_back(longest);
    if (!w.paint_until([&] { return !app::running_active_session(w.model()); })) {
      state.SkipWithError("the turn did not end");
      break;
    }
  }
  state.counters["bytes"] = double(bytes);
  state.counters["resident_mb"] = resident_mb();
  report_percentiles(state, enter_frames, "enter_frame_");
  report_percentiles(state, longest_frames, "longest_frame_");
  report_percentiles(state, user_rows, "user_row_");
}
BENCHMARK(SendLongPromptToUserRowPainted)
    ->ArgNames({"bytes"})
    ->Arg(10 * 1024)
    ->Arg(1024 * 1024)
    ->Arg(5 * 1024 * 1024)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
