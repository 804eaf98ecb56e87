// Where painting a changed area in strips on several threads starts to pay: a transcript's
// frame of cards and wrapped text under a translucent box whose colour changes every frame, so
// that the area the box covers is painted again, by one thread and by several. The area runs
// from one tile to the whole window.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>

#include "ui/src/renderer/cairo.h"
#include "ui/src/renderer/paint_pool.h"
#include "ui/src/scene.h"
#include "ui/src/text_system.h"
#include "ui/tests/support/scene_shapes.h"

namespace ui {
namespace {

constexpr float kWidth = 960, kHeight = 820;

void build_frame(Scene& scene, TextSystem& ts, const Bounds& changed, bool odd) {
  scene.clear();
  scene.quad(uitest::box(uitest::rect(0, 0, kWidth, kHeight), rgb(0xffffff)));
  for (int i = 0; i < 7; ++i) {
    const float y = 20 + float(i) * 120 + 0.25f;
    const std::string text = "Message " + std::to_string(i) +
                             ": the agent read the file, ran the tests and wrote a short "
                             "summary of what changed, wrapping onto the next row and the one "
                             "after it, as a long answer does.";
    const auto runs = single_run(text, Font{"Segoe UI"}, px(14), rgb(0x1f2328));
    TextRequest request{text, runs, px(20)};
    request.wrap_width = px(860);
    scene.shadow(uitest::rect(24, y, 912, 100), Corners<Pixels>::all(px(10)),
                 {rgba(0x0000002a), {px(0), px(2)}, px(6), px(0)});
    scene.quad(uitest::box(uitest::rect(24, y, 912, 100), rgb(0xf6f8fa), 10, 1, rgb(0xd0d7de)));
    scene.text(*ts.layout(request), {px(44), px(y + 12)});
  }
  scene.quad(uitest::box(changed, odd ? rgba(0x0969da10) : rgba(0xbf398910)));
}

// Arguments: the changed area's width and height in pixels, and the threads that paint it.
void BM_PaintChangedArea(benchmark::State& state) {
  TextSystem& ts = TextSystem::shared();
  CairoRenderer renderer;
  renderer.set_strips({std::size_t(state.range(2)), 1});
  const Bounds changed = uitest::rect(0, 200, float(state.range(0)), float(state.range(1)));
  Scene scene;
  bool odd = false;
  auto frame = [&] {
    build_frame(scene, ts, changed, odd = !odd);
    const CairoImage image = renderer.render_image(scene, {px(kWidth), px(kHeight)}, 1, white());
    benchmark::DoNotOptimize(image.surface());
    ts.finish_frame();
  };
  frame();
  for (auto _ : state) frame();
}

void areas(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h", "threads"});
  for (const auto& [w, h] : {std::pair{32, 32},
                             {64, 64},
                             {128, 128},
                             {960, 32},
                             {960, 64},
                             {960, 128},
                             {960, 256},
                             {960, 600}})
    for (const int threads : {1, 2, 4}) b->Args({w, h, threads});
}

BENCHMARK(BM_PaintChangedArea)->Apply(areas)->Unit(benchmark::kMicrosecond);

// What handing out strips costs: tasks of 20 microseconds each, one for the caller and one for
// each thread; all at once they take 20, and the rest is the threads woken and waited for.
void BM_HandOver(benchmark::State& state) {
  PaintPool pool(std::size_t(state.range(0)));
  const std::function<void(std::size_t)> task = [](std::size_t) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(20);
    while (std::chrono::steady_clock::now() < end) {}
  };
  for (auto _ : state) pool.run(std::size_t(state.range(0)) + 1, task);
}

BENCHMARK(BM_HandOver)->ArgName("threads")->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ui

BENCHMARK_MAIN();
