// A transcript-like column of rows with nested flex children, about 5,000 boxes: the time of
// one layout, and of a whole headless frame with a hit test.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "ui/src/layout/flex.h"
#include "ui/src/platform/headless/headless.h"
#include "ui/src/ui.h"

using namespace ui;

namespace {

// Row, avatar, body, header, name and time: 834 x 6 = 5,004 boxes, and the root makes 5,005.
constexpr int kRows = 834;  // six boxes a row

// Takes only the layout part of a built div, so the engine can be run without elements or a
// window.
LayoutStyle style_of(Div d) { return d.style().layout; }

// Built once, before the timed loop, so the cost of the style builders is not measured. Nodes are
// added with pointers to these fields, so the struct has to outlive the engine's work on them.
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

// Times building the tree as well as computing it. The tree is built from the leaves up, since
// adding a parent takes the ids of its children.
void BM_LayoutTranscript(benchmark::State& state) {
  Styles s;
  layout::LayoutEngine engine;
  size_t nodes = 0;
  for (auto _ : state) {
    // Starts each pass from an empty tree; otherwise every iteration would add another 5,005 nodes
    // to the ones before.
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
    // Reading the last row's bounds gives the computed layout a use, so the compiler cannot drop
    // the work.
    benchmark::DoNotOptimize(engine.bounds(rows.back()));
    nodes = engine.node_count();
  }
  state.counters["boxes"] = double(nodes);
}
BENCHMARK(BM_LayoutTranscript)->Unit(benchmark::kMicrosecond);

// A text that wraps at the width it is given, as a transcript's paragraphs do, without asking
// the text system.
layout::MeasureFn wrapped_text(int chars) {
  // Every character counts as 7 px wide and every line as 16 px high. For 320 characters the
  // natural width is 2,240 px; at 760 px that is ceil(2240 / 760) = 3 lines, 48 px high.
  return [chars](std::optional<Pixels> kw, std::optional<Pixels> kh, std::optional<Pixels> aw,
                 std::optional<Pixels>) {
    // A width already fixed wins over the available one. With neither, or with an infinite one,
    // the text stays on one line at its natural width.
    const std::optional<Pixels> width = kw ? kw : aw;
    const float natural = float(chars) * 7;
    const float w = width && std::isfinite(width->f()) ? std::min(natural, width->f()) : natural;
    // The floor of one character's width avoids a division by zero when the width is 0; the text
    // then gets one line per character.
    const float lines = std::ceil(natural / std::max(w, 7.f));
    return Size{kw.value_or(px(w)), kh.value_or(px(lines * 16))};
  };
}

struct RowStyles {
  LayoutStyle row = style_of(div().w_full().flex().flex_col());
  LayoutStyle items = style_of(div().flex().flex_col().gap(px(12)));
  LayoutStyle markdown = style_of(div().flex().flex_col().w_full().gap(px(14)));
  LayoutStyle list = style_of(div().w_full().flex().flex_col().gap(px(6)));
  // The left padding of 30 px leaves room for the marker, which is positioned absolutely at the
  // item's left edge and so takes no space from the text beside it.
  LayoutStyle list_item = style_of(div().w_full().relative().pl(px(30)));
  LayoutStyle marker = style_of(div().absolute().top(px(0)).left(px(0)).w(px(20)).flex());
  LayoutStyle step = style_of(div().flex().flex_row().items_center().gap(px(6)).py(px(4)));
  LayoutStyle icon = style_of(div().size(px(14)).flex_none());
  LayoutStyle footer = style_of(div().flex().flex_row().items_center().gap(px(8)).pt(px(6)));
  LayoutStyle button = style_of(div().flex().items_center().px(px(6)).py(px(2)).rounded(px(4)));
  LayoutStyle text;
};

// One assistant message as the transcript lays it out when it comes into view: paragraphs and a
// list in a markdown column, two folded steps and a footer of buttons, at the list's width. With
// 0 its texts say they may read the available height, which asks them again in every room.
void BM_LayoutMessageRowAtWidth(benchmark::State& state) {
  const auto room = state.range(0) ? layout::HeightRoom::Ignored : layout::HeightRoom::Read;
  RowStyles s;
  layout::LayoutEngine engine;
  for (auto _ : state) {
    engine.clear();
    // Each text gets a measure function of its own that holds its character count, while all of
    // them share one style.
    auto text = [&](int chars) { return engine.add_measured(&s.text, wrapped_text(chars), room); };
    std::vector<layout::NodeId> blocks;
    // The counts differ so that the texts wrap differently: at the full 760 px, 140 characters
    // (980 px) take 2 lines and 600 (4,200 px) take 6.
    for (int chars : {320, 140, 600}) blocks.push_back(text(chars));
    std::vector<layout::NodeId> entries;
    for (int chars : {90, 160, 40}) {
      layout::NodeId marker_text[] = {text(2)};
      layout::NodeId parts[] = {engine.add(&s.marker, marker_text), text(chars)};
      entries.push_back(engine.add(&s.list_item, parts));
    }
    blocks.push_back(engine.add(&s.list, entries));
    blocks.push_back(text(200));
    std::vector<layout::NodeId> items = {engine.add(&s.markdown, blocks)};
    for (int chars : {36, 52}) {
      layout::NodeId parts[] = {engine.add(&s.icon, {}), text(chars), text(6)};
      items.push_back(engine.add(&s.step, parts));
    }
    std::vector<layout::NodeId> buttons;
    for (int chars : {4, 5, 8}) {
      layout::NodeId label[] = {text(chars)};
      buttons.push_back(engine.add(&s.button, label));
    }
    layout::NodeId row_parts[] = {engine.add(&s.items, items), engine.add(&s.footer, buttons)};
    layout::NodeId row = engine.add(&s.row, row_parts);
    benchmark::DoNotOptimize(engine.compute_at_width(row, px(760)));
  }
}
BENCHMARK(BM_LayoutMessageRowAtWidth)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same six boxes a row as in the bare layout benchmark, here built as elements, with a
// background on the avatar and a mouse handler on the time box, so that a frame has something to
// paint and to hit.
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

// One iteration covers the redraw and the mouse move after it, so the reported time is the sum of
// both.
void BM_FrameAndHitTest(benchmark::State& state) {
  headless::TestApp t;
  auto win = t.open_window<Transcript>([](Window&, Context<Transcript>&) { return Transcript{}; },
                                       {px(900), px(700)});
  float y = 20;
  for (auto _ : state) {
    win.window().refresh();
    win.window().draw();
    // By the styles' widths the time box spans x = 841 to 881: 900 less 12 padding, 1 border and 6
    // padding, then 40 back. So x = 850 falls in the column with the handlers.
    win.window().dispatch_mouse(MouseMoveEvent{point(px(850), px(y)), std::nullopt, {}});
    // Moves the pointer 7 px down each time, from 20 to 657, then starts again at 20, so the hit
    // test does not keep asking about one point.
    y = y > 650 ? 20 : y + 7;
  }
}
BENCHMARK(BM_FrameAndHitTest)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
