// A 1280x820 frame of N message rows (300, 5,000 and 10,000) (a rounded bordered card, an icon,
// wrapped styled text) built through the text system and the scene and rasterised with cairo, as a
// transcript frame is. Per-frame p50/p95 are reported as counters, in milliseconds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <cairo.h>

#include "ui/src/icons.h"
#include "ui/src/renderer/cairo.h"
#include "ui/src/scene.h"
#include "ui/src/text_system.h"

namespace ui {
namespace {

constexpr const char* kIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none" )"
    R"(stroke="currentColor" stroke-width="2"><circle cx="12" cy="12" r="9"/><path d="M8 12h8M12 8v8"/></svg>)";

std::string row_text(int row, int version) {
  std::string text =
      "Row " + std::to_string(row) +
      ": the agent read the file, ran the tests and wrote a "
      "short summary of what changed and why, wrapping onto the next visual line as it goes.";
  if (version > 0) text += " (edit " + std::to_string(version) + ")";
  return text;
}

std::vector<TextRun> row_runs(const std::string& text) {
  Font sans{"Segoe UI"};
  Font bold = sans;
  bold.weight = FontWeight::Semibold;
  auto runs = single_run(text, sans, px(14), rgb(0x1f2328));
  size_t head = std::min<size_t>(text.find(':') + 1, text.size());
  TextRun first = runs[0];
  first.font = bold;
  first.length = head;
  runs[0].length = text.size() - head;
  runs.insert(runs.begin(), first);
  return runs;
}

struct Transcript {
  std::vector<std::string> texts;
  std::vector<int> versions;
  explicit Transcript(int rows) : texts(size_t(rows)), versions(size_t(rows), 0) {
    for (int i = 0; i < rows; ++i) texts[size_t(i)] = row_text(i, 0);
  }
  int rows() const { return int(texts.size()); }
};

void build_frame(Scene& scene, const Transcript& t, TextSystem& ts) {
  scene.clear();
  scene.quad(
      Quad{Bounds{{px(0), px(0)}, {px(1280), px(820)}}, Background{rgb(0xffffff)}, {}, {}, {}, {}});
  float y = 8;
  for (int i = 0; i < t.rows(); ++i) {
    const std::string& text = t.texts[size_t(i)];
    auto runs = row_runs(text);
    auto layout = ts.layout(TextRequest{text, runs, px(20), px(560)});
    Size size = layout->size();
    Bounds card{{px(16), px(y)}, {px(1248), size.height + px(16)}};
    if (i % 10 == 0)
      scene.shadow(card, Corners<Pixels>::all(px(8)),
                   {rgba(0x0000002a), {px(0), px(2)}, px(6), px(0)});
    Quad q;
    q.bounds = card;
    q.background.color = i % 2 ? rgb(0xf6f8fa) : rgb(0xffffff);
    q.border_widths = Edges<Pixels>::all(px(1));
    q.border_color = rgb(0xd0d7de);
    q.radii = Corners<Pixels>::all(px(8));
    scene.quad(q);
    scene.svg("row-icon", Bounds{{px(26), px(y + 10)}, {px(16), px(16)}}, rgb(0x57606a));
    scene.text(*layout, {px(52), px(y + 8)});
    y += card.size.height.f() + 6;
  }
}

void run_frames(benchmark::State& state, bool change_one_row) {
  IconSet::shared().add("row-icon", std::string_view(kIcon));
  TextSystem& ts = TextSystem::shared();
  CairoRenderer renderer;
  Transcript transcript(int(state.range(0)));
  Scene scene;
  CairoImage target(1280, 820);
  auto paint = [&] {
    build_frame(scene, transcript, ts);
    cairo_t* cr = cairo_create(target.surface());
    renderer.render(scene, cr, 1);
    cairo_destroy(cr);
    ts.finish_frame();
  };
  // One frame before timing, so the first timed frame does not pay for the shaping cache.
  paint();
  std::vector<double> frames;
  int frame = 0;
  for (auto _ : state) {
    if (change_one_row) {
      int row = frame % transcript.rows();
      transcript.texts[size_t(row)] = row_text(row, ++transcript.versions[size_t(row)]);
    }
    auto start = std::chrono::steady_clock::now();
    paint();
    auto end = std::chrono::steady_clock::now();
    frames.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    ++frame;
  }
  // QV_BENCH_FRAME_PNG=<path> keeps the last frame, to look at what was measured.
  if (const char* path = std::getenv("QV_BENCH_FRAME_PNG")) (void)target.write_png(path);
  std::sort(frames.begin(), frames.end());
  auto at = [&](double q) {
    return frames.empty() ? 0.0
                          : frames[std::min(frames.size() - 1, size_t(q * double(frames.size())))];
  };
  state.counters["p50_ms"] = at(0.50);
  state.counters["p95_ms"] = at(0.95);
}

void BM_FrameSteady(benchmark::State& state) { run_frames(state, false); }
void BM_FrameOneRowChanging(benchmark::State& state) { run_frames(state, true); }

// A warm-up and two seconds of frames per case, so a large transcript's p95 is not one cold frame.
BENCHMARK(BM_FrameSteady)
    ->Unit(benchmark::kMillisecond)
    ->ArgName("rows")
    ->Arg(300)
    ->Arg(5000)
    ->Arg(10000)
    ->MinTime(2.0)
    ->MinWarmUpTime(0.5);
BENCHMARK(BM_FrameOneRowChanging)
    ->Unit(benchmark::kMillisecond)
    ->ArgName("rows")
    ->Arg(300)
    ->Arg(5000)
    ->Arg(10000)
    ->MinTime(2.0)
    ->MinWarmUpTime(0.5);

}  // namespace
}  // namespace ui

BENCHMARK_MAIN();
