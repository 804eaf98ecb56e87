// A transcript-like column of rows with nested flex children, about 5,000 boxes: the time of
// one layout, and of a whole headless frame with a hit test.

#include <benchmark/benchmark.h>

#include <deque>

#include "ui/src/layout/flex.h"
#include "ui/src/platform/headless/headless.h"
#include "ui/src/ui.h"

using namespace ui;

namespace {

constexpr int kRows = 834;  // six boxes a row

LayoutStyle style_of(Div d) { return d.style().layout; }

struct Styles {
  LayoutStyle root =
      style_of(div().flex_col().w(px(900)).h(px(700)).overflow_y_scroll().p(px(12)).gap(px(8)));
  LayoutStyle row = style_of(div().flex().gap(px(8)).p(px(6)).border_1());
  LayoutStyle avatar = style_of(div().size(px(24)).flex_none());
  LayoutStyle body = style_of(div().flex_col().flex_1().min_w_0().gap(px(4)));
  LayoutStyle header = style_of(div().flex().items_center().gap(px(6)));
  LayoutStyle name = style_of(div().flex_1().h(px(16)));
  LayoutStyle time = style_of(div().w(px(40)).h(px(14)));
};

void BM_LayoutTranscript(benchmark::State& state) {
  Styles s;
  layout::LayoutEngine engine;
  size_t nodes = 0;
  for (auto _ : state) {
    engine.clear();
    std::vector<layout::NodeId> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
      layout::NodeId name = engine.add(&s.name, {});
      layout::NodeId time = engine.add(&s.time, {});
      layout::NodeId hk[] = {name, time};
      layout::NodeId header = engine.add(&s.header, hk);
      layout::NodeId bk[] = {header};
      layout::NodeId body = engine.add(&s.body, bk);
      layout::NodeId avatar = engine.add(&s.avatar, {});
      layout::NodeId rk[] = {avatar, body};
      rows.push_back(engine.add(&s.row, rk));
    }
    layout::NodeId root = engine.add(&s.root, rows);
    engine.compute(root, {px(900), px(700)});
    benchmark::DoNotOptimize(engine.bounds(rows.back()));
    nodes = engine.node_count();
  }
  state.counters["boxes"] = double(nodes);
}
BENCHMARK(BM_LayoutTranscript)->Unit(benchmark::kMicrosecond);

struct Transcript {
  AnyElement render(Window&, Context<Transcript>&) {
    auto list = div().id("list").flex_col().size_full().overflow_y_scroll().p(px(12)).gap(px(8));
    for (int i = 0; i < kRows; ++i) {
      list.child(
          div()
              .flex()
              .gap(px(8))
              .p(px(6))
              .border_1()
              .child(div().size(px(24)).flex_none().bg(rgb(0x3366ff)))
              .child(div().flex_col().flex_1().min_w_0().gap(px(4)).child(
                  div()
                      .flex()
                      .items_center()
                      .gap(px(6))
                      .child(div().flex_1().h(px(16)))
                      .child(div().w(px(40)).h(px(14)).on_mouse_down(
                          MouseButton::Left, [](const MouseDownEvent&, Window&, App&) {})))));
    }
    return list;
  }
};

void BM_FrameAndHitTest(benchmark::State& state) {
  headless::TestApp t;
  auto win = t.open_window<Transcript>([](Window&, Context<Transcript>&) { return Transcript{}; },
                                       {px(900), px(700)});
  float y = 20;
  for (auto _ : state) {
    win.window().refresh();
    win.window().draw();
    win.window().dispatch_mouse(MouseMoveEvent{point(px(850), px(y)), std::nullopt, {}});
    y = y > 650 ? 20 : y + 7;
  }
}
BENCHMARK(BM_FrameAndHitTest)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
