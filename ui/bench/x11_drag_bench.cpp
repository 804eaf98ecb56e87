// The window's answer to what another program's drag floods it with, on a private X server:
// 200,000 positions sent at once, until the window has heard the newest and the source has its
// answer; and an enter whose source lists 4,000,000 types, until its first position is answered.
// How far the process's resident memory rose over each is a counter, in MB.
#include "ui/src/platform/sdl/sdl_window.h"

// Before Xlib, whose macros (None, Bool) would otherwise rewrite names in the headers after it.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/tests/support/xvfb.h"
// Last: Xlib comes with it.
#include "ui/tests/support/x11_drag_source.h"

namespace ui {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The process's resident memory now and at its peak, in kB; the peak starts again from now.
long resident_kb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with(field)) return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
  return 0;
}
void restart_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct DragScene {
  testing::XvfbDisplay server;
  std::unique_ptr<sdl::Window> window;
  std::vector<Point> over;
  int ended = 0;

  DragScene() {
    if (!server.running()) return;
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    auto opened = sdl::Window::open({"drag", {px(320), px(200)}, std::nullopt, true, true});
    if (!opened) return;
    window = std::move(*opened);
    window->on_event([this](const sdl::WindowEvent& event) {
      if (const auto* moved = std::get_if<FileDragEvent>(&event)) over.push_back(moved->position);
      if (std::holds_alternative<FileDragEndEvent>(event)) ++ended;
      return true;
    });
    window->pump(100ms);
  }
  bool pump_until(testing::X11DragSource& source, const std::function<bool()>& done) {
    const auto deadline = Clock::now() + 60s;
    while (!done() && Clock::now() < deadline) {
      window->pump(5ms);
      source.serve();
    }
    return done();
  }
};

DragScene& scene() {
  static DragScene s;
  return s;
}

// Runs `drag` once per iteration and reports how far memory rose; an error when the window
// cannot be shown or never answers.
void run_drags(benchmark::State& state, const std::function<bool(DragScene&)>& drag) {
  DragScene& s = scene();
  if (!s.window) {
    state.SkipWithError("no window: Xvfb or SDL could not start");
    return;
  }
  long rise = 0;
  for (auto _ : state) {
    state.PauseTiming();
    restart_peak();
    const long before = resident_kb("VmRSS:");
    state.ResumeTiming();
    if (!drag(s)) {
      state.SkipWithError("the window did not answer");
      return;
    }
    rise = std::max(rise, resident_kb("VmHWM:") - before);
  }
  state.counters["rss_rise_MB"] = double(rise) / 1024;
}

void BM_PositionFlood(benchmark::State& state) {
  constexpr int kPositions = 200'000;
  std::vector<std::array<int, 2>> points;
  for (int i = 0; i < kPositions - 1; ++i) points.push_back({i % 300, i % 190});
  points.push_back({250, 150});
  run_drags(state, [&](DragScene& s) {
    testing::X11DragSource source(static_cast<::Window>(s.window->native_id()));
    const int ended = s.ended;
    source.enter({"text/uri-list"});
    source.moves(points);
    const bool answered = s.pump_until(source, [&] {
      return !s.over.empty() && s.over.back() == Point{px(250), px(150)} &&
             !source.statuses.empty();
    });
    source.leave();
    return answered && s.pump_until(source, [&] { return s.ended == ended + 1; });
  });
}
BENCHMARK(BM_PositionFlood)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EnterListingMillionsOfTypes(benchmark::State& state) {
  std::vector<long> list(4'000'000, 0);
  for (std::size_t i = 0; i < list.size(); ++i) list[i] = long(0x1ff00000 + i);
  run_drags(state, [&](DragScene& s) {
    testing::X11DragSource source(static_cast<::Window>(s.window->native_id()));
    list.back() = long(source.atom("text/uri-list"));
    source.enter_listing(list);
    source.move(30, 40);
    const bool answered = s.pump_until(source, [&] { return !source.statuses.empty(); });
    source.leave();
    return answered;
  });
}
BENCHMARK(BM_EnterListingMillionsOfTypes)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace ui

BENCHMARK_MAIN();
