// Shaping throughput: a paragraph shaped fresh, shaped again from the cache, laid out for a text
// element, and a label measured in the room it is offered and wrapped again at the width it took.

#include <benchmark/benchmark.h>

#include <string>

#include "ui/src/text_system.h"

namespace ui {
namespace {

const std::string kParagraph =
    "The agent read the file, ran the tests and wrote a short summary of what changed and why, "
    "wrapping onto the next visual line as it goes; "
    "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac too.";

void BM_ShapeWrappedFresh(benchmark::State& state) {
  TextSystem ts;
  int n = 0;
  for (auto _ : state) {
    std::string text = kParagraph + std::to_string(n++);
    benchmark::DoNotOptimize(
        ts.shape_text(text, single_run(text, Font{}, px(14), black()), px(400)));
    if (n % 64 == 0) ts.finish_frame();
  }
}

void BM_ShapeWrappedCached(benchmark::State& state) {
  TextSystem ts;
  auto runs = single_run(kParagraph, Font{}, px(14), black());
  for (auto _ : state) benchmark::DoNotOptimize(ts.shape_text(kParagraph, runs, px(400)));
}

void BM_LayoutCached(benchmark::State& state) {
  TextSystem ts;
  auto runs = single_run(kParagraph, Font{}, px(14), black());
  for (auto _ : state)
    benchmark::DoNotOptimize(ts.layout(TextRequest{kParagraph, runs, px(20), px(400)}));
}

void BM_ShapeLineFresh(benchmark::State& state) {
  TextSystem ts;
  int n = 0;
  for (auto _ : state) {
    std::string text = "a single line label " + std::to_string(n++);
    benchmark::DoNotOptimize(ts.shape_line(text, single_run(text, Font{}, px(13), black())));
    if (n % 64 == 0) ts.finish_frame();
  }
}

// What layout asks of a label: its width in the room offered, then its rows at that width.
void BM_MeasureThenWrapAtTakenWidth(benchmark::State& state) {
  TextSystem ts;
  int n = 0;
  for (auto _ : state) {
    std::string text = "Survey the project folder " + std::to_string(n++);
    auto runs = single_run(text, Font{}, px(13), black());
    const Pixels taken = ts.shape_text(text, runs, px(600))[0]->width();
    benchmark::DoNotOptimize(ts.shape_text(text, runs, taken));
    if (n % 64 == 0) ts.finish_frame();
  }
}

BENCHMARK(BM_ShapeWrappedFresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShapeWrappedCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShapeLineFresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeasureThenWrapAtTakenWidth)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ui

BENCHMARK_MAIN();
