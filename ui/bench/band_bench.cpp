// A transcript scrolled by the wheel, 120 pixels a step, rasterised with cairo over the last
// image as the window captures it: what stays in view moves, and the band that comes into view
// is painted. Its cards are a bordered rounded box with a round badge and a tool card of a fixed
// height, its text wrapped rows. Per-step p50/p95 are reported as counters, in milliseconds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "ui/src/renderer/cairo.h"
#include "ui/src/scene.h"
#include "ui/src/text_system.h"
#include "ui/tests/support/scene_shapes.h"

namespace ui {
namespace {

constexpr float kWidth = 960, kHeight = 820;
constexpr float kCardHeight = 120;  // a card and the gap after it
constexpr float kStep = 120;

// The cards in view when the transcript is scrolled to `top`, and one more on each side.
void build_frame(Scene& scene, float top, TextSystem& ts) {
  scene.clear();
  scene.quad(uitest::box({{px(0), px(0)}, {px(kWidth), px(kHeight)}}, rgb(0xffffff), 0, 0, {}));
  const Bounds list{{px(284), px(44)}, {px(676), px(720)}};
  scene.push_scroll_clip(list, Corners<Pixels>::all(px(0)), {1, {px(0), px(-top)}});
  const int first = std::max(0, int((top - kCardHeight) / kCardHeight));
  const int last = int((top + list.size.height.f() + kCardHeight) / kCardHeight);
  for (int i = first; i <= last; ++i) {
    const float y = list.top().f() + float(i) * kCardHeight - top + 0.25f;
    const std::string text = "Message " + std::to_string(i) +
                             ": the agent read the file, ran the tests and wrote a short "
                             "summary of what changed, wrapping onto the next row.";
    auto runs = single_run(text, Font{"Segoe UI"}, px(14), rgb(0x1f2328));
    TextRequest request;
    request.text = text;
    request.runs = runs;
    request.line_height = px(20);
    request.wrap_width = px(560);
    scene.quad(
        uitest::box({{px(308), px(y)}, {px(628), px(45.25f)}}, rgba(0), 10, 1, rgb(0xd0d7de)));
    scene.quad(uitest::box({{px(321), px(y + 16)}, {px(13), px(13)}}, rgb(0x888888), 6.5f, 0, {}));
    scene.text(*ts.layout(request), {px(344), px(y + 3)});
    scene.quad(
        uitest::box({{px(829.25f), px(y + 60)}, {px(106.75f), px(41)}}, rgb(0xeae8de), 12, 0, {}));
  }
  scene.pop_clip();
}

void BM_ScrollBand(benchmark::State& state) {
  TextSystem& ts = TextSystem::shared();
  CairoRenderer renderer;
  Scene scene;
  float top = 0;
  auto step = [&] {
    build_frame(scene, top, ts);
    const CairoImage image = renderer.render_image(scene, {px(kWidth), px(kHeight)}, 1, white());
    benchmark::DoNotOptimize(image.surface());
    ts.finish_frame();
    top += kStep;
  };
  step();
  std::vector<double> steps;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    step();
    steps.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(steps.begin(), steps.end());
  auto at = [&](double q) {
    return steps.empty() ? 0.0
                         : steps[std::min(steps.size() - 1, size_t(q * double(steps.size())))];
  };
  state.counters["p50_ms"] = at(0.50);
  state.counters["p95_ms"] = at(0.95);
}

BENCHMARK(BM_ScrollBand)->Unit(benchmark::kMillisecond)->Iterations(240);

}  // namespace
}  // namespace ui

BENCHMARK_MAIN();
