// The terminal's speed and its window under a flood. 50 MB of mixed shell output (text,
// colours, cursor moves) through the screen model with its scrollback kept, beside libvterm
// alone fed the same chunks (goal: within 1.2×), and through the screen and the rows the pane
// draws. The pane's frame while the wheel scrolls a full history (goal: p95 under 8 ms). And a
// real shell printing 100 MB into the pane, beside the same pane idle, both driven by a loop
// that turns as the desktop backend's does: the frames' p95 (goal: within 2× of idle), how long
// input waits for the loop (goal: within one frame, 16.7 ms), the memory the flood adds (goal:
// within 20 MB) and how soon Ctrl+C brings the prompt back. Times are counters in ms.
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/terminal/terminal_rows.h"
#include "app/src/terminal/terminal_session.h"
#include "app/src/views/terminal/terminal_root.h"
#include "app/src/wiring/start_up.h"
#include "ui/src/keystroke.h"
#include "ui/src/platform/headless/headless.h"
#include "ui/src/ui.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kOutputBytes = 50u << 20;
constexpr std::size_t kFloodBytes = 100u << 20;
constexpr std::size_t kChunk = app::kTerminalReadChunk;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, std::size_t(q * double(v.size())))];
}

double resident_mb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Lines as a build or a listing prints them: plain text, SGR colours (16, 256 and true colour),
// a progress line redrawn with CR and an erase, and a cursor move up and back.
std::string mixed_output(std::size_t bytes) {
  std::string s;
  s.reserve(bytes + 256);
  for (int n = 0; s.size() < bytes; ++n) {
    switch (n % 5) {
      case 0:
        s += fmt::format("src/module_{}/file_{}.cpp: compiled in {} ms\r\n", n % 97, n, n % 400);
        break;
      case 1:
        s += fmt::format("\x1b[32mok\x1b[0m test_{} \x1b[1;33m({} ms)\x1b[0m\r\n", n, n % 50);
        break;
      case 2:
        s += fmt::format("\x1b[38;5;{}m{:>6}\x1b[0m \x1b[48;2;{};{};{}m block \x1b[0m\r\n", n % 256,
                         n, n % 256, (n / 3) % 256, (n / 7) % 256);
        break;
      case 3:
        s += fmt::format("\rprogress {:3}%\x1b[K", n % 100);
        s += "\r\n";
        break;
      default: s += fmt::format("\x1b[Aline above\x1b[B\r\x1b[2Cindented {}\r\n", n); break;
    }
  }
  return s;
}

const std::string& bench_output() {
  static const std::string out = mixed_output(kOutputBytes);
  return out;
}

void BM_OutputThroughVtermAlone(benchmark::State& state) {
  const std::string& out = bench_output();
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
BENCHMARK(BM_OutputThroughVtermAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same chunks as the pane's messages bring them, into the session's screen, its scrollback
// kept.
void BM_OutputIntoScreen(benchmark::State& state) {
  const std::string& out = bench_output();
  for (auto _ : state) {
    app::TerminalSession session(40, 120, "/");
    for (std::size_t at = 0; at < out.size(); at += kChunk)
      session.feed_output(std::string_view(out).substr(at, kChunk));
    benchmark::DoNotOptimize(session.screen().scrollback_rows());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_OutputIntoScreen)->Unit(benchmark::kMillisecond)->Iterations(3);

// As above, and the visible rows built as the pane's render builds them after every chunk.
void BM_OutputIntoScreenRows(benchmark::State& state) {
  const std::string& out = bench_output();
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
BENCHMARK(BM_OutputIntoScreenRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// The window on the headless backend with the terminal pane shown.
struct PaneWindow {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "qv-terminal-bench";
  ui::headless::TestApp t{ui::headless::Rendering::Pixels};
  app::Running running;
  ui::headless::TestWindow window;

  PaneWindow()
      : running((std::filesystem::create_directories(folder),
                 app::finish_launching(t.app(), app::StartUpOptions{.start_engine = false,
                                                                    .read_settings = false,
                                                                    .working_folder = folder}))),
        window(t, running.window) {}
  ~PaneWindow() { std::filesystem::remove_all(folder); }

  template <class F>
  void with_root(F&& f) {
    auto root = ui::root_view<app::Root>(window.window());
    (void)root->update(t.app(), [&](app::Root& r, ui::Context<app::Root>& cx) { f(r, cx); });
  }
  app::TerminalSession* session() {
    app::TerminalSession* s = nullptr;
    with_root([&](app::Root& r, auto&) { s = app::active_terminal(r); });
    return s;
  }
};

void BM_PaneFrameWhileScrollingTheHistory(benchmark::State& state) {
  PaneWindow pane;
  pane.with_root([](app::Root& r, ui::Context<app::Root>& cx) {
    // A terminal with no shell whose history is full, so only drawing is measured.
    auto session = std::make_unique<app::TerminalSession>(r.terminal->size.rows,
                                                          r.terminal->size.columns, "/");
    std::string lines;
    for (std::size_t n = 0; n < app::kTerminalScrollback + 200; ++n)
      lines += fmt::format("\x1b[3{}m{:>5}\x1b[0m the quick brown fox jumps over the lazy dog\r\n",
                           n % 8, n);
    session->feed_output(lines);
    r.terminal->sessions[app::terminal_key(r.model)] = std::move(session);
    r.terminal->opened_for = app::terminal_key(r.model);
    r.model.panes.right = "terminal";
    cx.notify();
  });
  pane.window.draw();
  std::vector<double> frames;
  int step = 0;
  for (auto _ : state) {
    const bool up = (step++ / 100) % 2 == 0;
    const auto start = Clock::now();
    pane.window.scroll("terminal-screen", ui::Point{ui::px(0), ui::px(up ? 60.f : -60.f)});
    pane.window.draw();
    benchmark::DoNotOptimize(pane.window.capture());
    frames.push_back(ms_since(start));
  }
  state.counters["p50_ms"] = quantile(frames, 0.50);
  state.counters["p95_ms"] = quantile(frames, 0.95);
}
BENCHMARK(BM_PaneFrameWhileScrollingTheHistory)->Unit(benchmark::kMillisecond)->Iterations(400);

// What one run of the loop saw.
struct LoopFigures {
  std::vector<double> frames;  // each frame's draw
  std::vector<double> input;   // from an input's arrival to its handling
};

// Turns the loop as the desktop backend does (work and frames for a few rounds, then the
// platform's events, then a wait for a wake) until `done`. A pointer move arrives every 10 ms,
// as a person's input might, and is handled where the backend handles its events.
template <class Done>
LoopFigures run_loop(PaneWindow& pane, Done done, bool refresh_each_turn) {
  LoopFigures out;
  ui::App& app = pane.t.app();
  ui::Window& window = pane.window.window();
  const auto input_every = std::chrono::milliseconds(10);
  auto next_input = Clock::now() + input_every;
  bool left = false;
  while (!done()) {
    if (refresh_each_turn) window.refresh();
    for (int round = 0; round < 4; ++round) {
      const bool ran = app.executor().run_ready();
      bool drew = false;
      if (window.dirty()) {
        const auto start = Clock::now();
        window.draw();
        out.frames.push_back(ms_since(start));
        drew = true;
      }
      if (!ran && !drew) break;
    }
    for (auto now = Clock::now(); next_input <= now; next_input += input_every) {
      out.input.push_back(std::chrono::duration<double, std::milli>(now - next_input).count());
      const auto b = pane.window.bounds("terminal-screen");
      const ui::Point p = b ? b->center() : ui::Point{};
      window.dispatch_mouse(ui::MouseMoveEvent{
          ui::Point{p.x + ui::px((left = !left) ? 1.f : -1.f), p.y}, std::nullopt, {}});
    }
    const auto wait = std::max(next_input - Clock::now(), Clock::duration::zero());
    app.executor().waker()->wait(std::min<ui::Duration>(
        std::chrono::duration_cast<ui::Duration>(wait), std::chrono::milliseconds(8)));
  }
  return out;
}

// A shell in the pane, at its prompt.
void start_shell(PaneWindow& pane) {
  ::setenv("SHELL", "/bin/sh", 1);
  ::setenv("PS1", "$ ", 1);
  pane.with_root([&](app::Root& r, ui::Context<app::Root>& cx) {
    (void)app::dispatch_command(r, app::command::TerminalInput{"stty -echo\n"},
                                pane.window.window(), cx);
  });
  const auto limit = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < limit) {
    pane.window.draw();
    app::TerminalSession* s = pane.session();
    if (s != nullptr && s->screen_text().ends_with("$")) return;
    pane.t.app().executor().waker()->wait(std::chrono::milliseconds(20));
  }
}

bool row_starts_with(const app::TerminalSession& s, std::string_view text) {
  const app::TerminalScreen& screen = s.screen();
  for (int r = 0; r < screen.rows(); ++r) {
    std::size_t i = 0;
    while (i < text.size() && screen.cell(r, int(i)).text == std::string(1, text[i])) ++i;
    if (i == text.size()) return true;
  }
  return false;
}

void report(benchmark::State& state, const LoopFigures& f) {
  state.counters["frames"] = double(f.frames.size());
  state.counters["frame_p50_ms"] = quantile(f.frames, 0.50);
  state.counters["frame_p95_ms"] = quantile(f.frames, 0.95);
  state.counters["input_p95_ms"] = quantile(f.input, 0.95);
  state.counters["input_max_ms"] = quantile(f.input, 1.0);
}

// The peer: the same pane with its shell at the prompt, a frame drawn on every turn.
void BM_PaneIdle(benchmark::State& state) {
  PaneWindow pane;
  start_shell(pane);
  for (auto _ : state) {
    const double before = resident_mb();
    const auto end = Clock::now() + std::chrono::seconds(3);
    double peak = before;
    LoopFigures f = run_loop(
        pane,
        [&] {
          peak = std::max(peak, resident_mb());
          return Clock::now() >= end;
        },
        true);
    report(state, f);
    state.counters["memory_added_mb"] = peak - before;
  }
}
BENCHMARK(BM_PaneIdle)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PaneFlood(benchmark::State& state) {
  PaneWindow pane;
  const auto file = pane.folder / "flood.txt";
  { std::ofstream(file, std::ios::binary) << mixed_output(kFloodBytes); }
  start_shell(pane);
  for (auto _ : state) {
    const double before = resident_mb();
    double peak = before;
    const auto start = Clock::now();
    pane.session()->send_text(fmt::format("cat {}; echo __FLOOD_DONE__\n", file.string()));
    LoopFigures f = run_loop(
        pane,
        [&] {
          peak = std::max(peak, resident_mb());
          return row_starts_with(*pane.session(), "__FLOOD_DONE__") ||
                 Clock::now() - start > std::chrono::minutes(3);
        },
        false);
    const double seconds = ms_since(start) / 1000;
    report(state, f);
    state.counters["memory_added_mb"] = peak - before;
    state.counters["MB_per_s"] = double(kFloodBytes) / (1024.0 * 1024.0) / seconds;

    // An endless flood, stopped by Ctrl+C typed into the pane.
    pane.session()->send_text("clear; yes flooding\n");
    const auto flood_start = Clock::now();
    (void)run_loop(
        pane, [&] { return Clock::now() - flood_start > std::chrono::seconds(1); }, false);
    const auto pressed = Clock::now();
    pane.window.window().dispatch_keystroke(*ui::parse_keystroke("ctrl-c"));
    (void)run_loop(
        pane,
        [&] {
          const std::string text = pane.session()->screen_text();
          return text.ends_with("$") || Clock::now() - pressed > std::chrono::seconds(30);
        },
        false);
    state.counters["ctrl_c_ms"] = ms_since(pressed);
  }
}
BENCHMARK(BM_PaneFlood)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
