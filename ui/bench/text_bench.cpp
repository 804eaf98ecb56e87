// Shaping throughput: a paragraph shaped fresh, shaped again from the cache, laid out for a text
// element, and a label measured in the room it is offered and wrapped again at the width it took.
// Painting: a styled paragraph's rows and a column of labels painted again into an image, as the
// renderer paints text already shaped. And the check of bidi nesting each text takes first.

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/src/text_bidi.h"
#include "ui/src/text_system.h"
#include "ui/src/text_system_layout.h"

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

// A cairo context over a white image of its own; text painted again over itself costs the same.
struct Canvas {
  cairo_surface_t* surface;
  cairo_t* cr;
  Canvas(int width, int height)
      : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
        cr(cairo_create(surface)) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
  }
  ~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
};

void BM_PaintStyledParagraph(benchmark::State& state) {
  TextSystem ts;
  auto runs = single_run(kParagraph, Font{}, px(14), rgb(0x1f2328));
  TextRun bold = runs[0];
  bold.font.weight = FontWeight::Bold;
  bold.length = 9;
  bold.background = rgba(0x54aeff66);
  bold.underline = true;
  runs[0].length -= bold.length;
  runs.insert(runs.begin(), bold);
  auto layout = std::dynamic_pointer_cast<const ShapedTextLayout>(
      ts.layout(TextRequest{kParagraph, runs, px(20), px(400)}));
  Canvas canvas(420, 120);
  for (auto _ : state) { layout->paint(canvas.cr, {px(8.5f), px(6)}); }
}

void BM_PaintLabels(benchmark::State& state) {
  TextSystem ts;
  std::vector<std::shared_ptr<const ShapedLine>> labels;
  for (int i = 0; i < 40; ++i) {
    std::string text = "Session " + std::to_string(i) + ": survey the project folder";
    labels.push_back(ts.shape_line(text, single_run(text, Font{}, px(13), rgb(0x57606a))));
  }
  Canvas canvas(300, 820);
  for (auto _ : state) {
    for (size_t i = 0; i < labels.size(); ++i) {
      labels[i]->paint(canvas.cr, {px(10), px(float(i) * 20)}, px(20));
    }
  }
}

// The recording a line's first paint makes of all its rows: a page of text in one logical line.
void BM_PrepareWrappedPage(benchmark::State& state) {
  TextSystem ts;
  std::string page;
  while (page.size() < 4096) page += kParagraph + " ";
  auto runs = single_run(page, Font{}, px(14), rgb(0x1f2328));
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string text = page + std::to_string(n++);
    runs[0].length = text.size();
    auto line = ts.shape_text(text, runs, px(400))[0];
    if (n % 64 == 0) ts.finish_frame();
    state.ResumeTiming();
    line->prepare_paint();
  }
}

// The nesting check every text takes on its way to Pango, over a piece of 8 KB: text without
// the byte a control starts with, text with typographic punctuation (which does), and text
// whose isolates nest and close all along.
void BM_BidiDepthCheck(benchmark::State& state) {
  const std::string_view pieces[] = {
      "The agent read the file and wrote a summary. ",
      "The agent\u2019s summary \u2014 short\u2026 ",
      "\u2067\u2066nested\u2069 text\u2069 ",
  };
  const std::string_view piece = pieces[state.range(0)];
  std::string text;
  while (text.size() + piece.size() <= kWrapPieceBytes) text += piece;
  for (auto _ : state) benchmark::DoNotOptimize(within_bidi_depth(text, Paragraphs::Split));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

BENCHMARK(BM_ShapeWrappedFresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShapeWrappedCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShapeLineFresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeasureThenWrapAtTakenWidth)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintStyledParagraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintLabels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BidiDepthCheck)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
// Each iteration shapes a page first, untimed: a few hundred are enough.
BENCHMARK(BM_PrepareWrappedPage)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
}  // namespace ui

BENCHMARK_MAIN();
