// The terminal's speed: 50 MB of mixed shell output (text, colours, cursor moves) through the VT
// parser into the screen and its rows, beside the parser alone building no rows; and the pane's
// frame on the headless backend while the wheel scrolls through a full history (goal: p95
// under 8 ms). Per-frame p50/p95 are counters in milliseconds.
#include "app/src/core/root.h"
#include "app/src/core/start_up.h"
#include "app/src/terminal/terminal_root.h"
#include "app/src/terminal/terminal_rows.h"
#include "app/src/terminal/terminal_session.h"
#include "ui/src/platform/headless/headless.h"
#include "ui/src/ui.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kOutputBytes = 50u << 20;
constexpr std::size_t kChunk = app::kTerminalReadChunk;

// Lines as a build or a listing prints them: plain text, SGR colours (16, 256 and true colour),
// a progress line redrawn with CR and an erase, and a cursor move up and back.
const std::string& mixed_output() {
  static const std::string out = [] {
    std::string s;
    s.reserve(kOutputBytes + 256);
    for (int n = 0; s.size() < kOutputBytes; ++n) {
      switch (n % 5) {
        case 0:
          s += fmt::format("src/module_{}/file_{}.cpp: compiled in {} ms\r\n", n % 97, n, n % 400);
          break;
        case 1:
          s += fmt::format("\x1b[32mok\x1b[0m test_{} \x1b[1;33m({} ms)\x1b[0m\r\n", n, n % 50);
          break;
        case 2:
          s += fmt::format("\x1b[38;5;{}m{:>6}\x1b[0m \x1b[48;2;{};{};{}m block \x1b[0m\r\n",
                           n % 256, n, n % 256, (n / 3) % 256, (n / 7) % 256);
          break;
        case 3:
          s += fmt::format("\rprogress {:3}%\x1b[K", n % 100);
          s += "\r\n";
          break;
        default: s += fmt::format("\x1b[Aline above\x1b[B\r\x1b[2Cindented {}\r\n", n); break;
      }
    }
    return s;
  }();
  return out;
}

void BM_OutputThroughVtermAlone(benchmark::State& state) {
  const std::string& out = mixed_output();
  for (auto _ : state) {
    VTerm* vt = vterm_new(40, 120);
    vterm_set_utf8(vt, 1);
    VTermScreen* screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
    for (std::size_t at = 0; at < out.size(); at += kChunk)
      vterm_input_write(vt, out.data() + at, std::min(kChunk, out.size() - at));
    vterm_free(vt);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_OutputThroughVtermAlone)->Unit(benchmark::kMillisecond)->Iterations(2);

// Every chunk as its message brings it: fed to the session's screen, its scrollback kept, and the
// visible rows built as the pane's render builds them.
void BM_OutputIntoScreenRows(benchmark::State& state) {
  const std::string& out = mixed_output();
  app::TerminalStyle style;
  for (auto _ : state) {
    app::TerminalSession session(40, 120, "/");
    for (std::size_t at = 0; at < out.size(); at += kChunk) {
      session.feed_output(std::string_view(out).substr(at, kChunk));
      benchmark::DoNotOptimize(app::terminal_screen_rows(session, style, true));
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_OutputIntoScreenRows)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PaneFrameWhileScrollingTheHistory(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / "qv-terminal-bench";
  std::filesystem::create_directories(folder);
  ui::headless::TestApp t(ui::headless::Rendering::Pixels);
  app::Running running = app::finish_launching(
      t.app(),
      app::StartUpOptions{.start_engine = false, .read_settings = false, .working_folder = folder});
  ui::headless::TestWindow window(t, running.window);
  auto root = ui::root_view<app::Root>(window.window());
  (void)root->update(t.app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
    // A terminal with no shell whose history is full, so only drawing is measured.
    auto session =
        std::make_unique<app::TerminalSession>(r.terminal.size.rows, r.terminal.size.columns, "/");
    std::string lines;
    for (std::size_t n = 0; n < app::kTerminalScrollback + 200; ++n)
      lines += fmt::format("\x1b[3{}m{:>5}\x1b[0m the quick brown fox jumps over the lazy dog\r\n",
                           n % 8, n);
    session->feed_output(lines);
    r.terminal.sessions[app::terminal_key(r.model)] = std::move(session);
    r.terminal.opened_for = app::terminal_key(r.model);
    r.model.panes.right = "terminal";
    cx.notify();
  });
  window.draw();
  std::vector<double> frames;
  int step = 0;
  for (auto _ : state) {
    const bool up = (step++ / 100) % 2 == 0;
    const auto start = Clock::now();
    window.scroll("terminal-screen", ui::Point{ui::px(0), ui::px(up ? 60.f : -60.f)});
    window.draw();
    benchmark::DoNotOptimize(window.capture());
    frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(frames.begin(), frames.end());
  auto at = [&](double q) {
    return frames.empty()
               ? 0.0
               : frames[std::min(frames.size() - 1, std::size_t(q * double(frames.size())))];
  };
  state.counters["p50_ms"] = at(0.50);
  state.counters["p95_ms"] = at(0.95);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PaneFrameWhileScrollingTheHistory)->Unit(benchmark::kMillisecond)->Iterations(400);

}  // namespace

BENCHMARK_MAIN();
