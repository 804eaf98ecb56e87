/*
 * Checks what element trees hand to the painter and how builder helpers shape them. One test swaps
 * in a recording painter and compares the order of its calls and the details of its quads; another
 * looks through the window's own list of painted operations. The builder tests look at bounds
 * instead, since an element lost or added twice shows up as a wrong size or a shifted neighbour.
 */
#include <gtest/gtest.h>

#include "ui/tests/support/fixture.h"

using namespace ui;
using uitest::open_tree;
using uitest::TreeView;
using Op = headless::PaintOp;

namespace {

// Records the quads' radii and borders too, to check what a box hands to the painter.
struct QuadPainter final : Painter {
  // Copies of the quads in paint order, so they can be examined after the frame is over.
  std::vector<Quad> quads;
  // One log for every kind of call, which makes the order between kinds comparable. Pops are
  // written with a leading slash, so nesting can be read from the list.
  std::vector<std::string> calls;
  void shadow(const Bounds&, const Corners<Pixels>&, const BoxShadow&) override {
    calls.push_back("shadow");
  }
  void quad(const Quad& q) override {
    quads.push_back(q);
    calls.push_back("quad");
  }
  void text(const TextLayout&, Point) override { calls.push_back("text"); }
  void image(ImageId, const Bounds&, const Corners<Pixels>&) override { calls.push_back("image"); }
  void svg(std::string_view, const Bounds&, Rgba) override { calls.push_back("svg"); }
  void path(const PathStroke&) override { calls.push_back("path"); }
  void push_clip(const Bounds&, const Corners<Pixels>&) override { calls.push_back("clip"); }
  void pop_clip() override { calls.push_back("/clip"); }
  void push_layer(float) override { calls.push_back("layer"); }
  void pop_layer() override { calls.push_back("/layer"); }
};

TEST(Paint, BoxesPaintBackToFrontThroughThePainter) {
  headless::TestApp t;
  // The window gets a plain pointer to this painter. Being declared before win, it is destroyed
  // after it.
  QuadPainter painter;
  auto win = open_tree(t, [](Window&, Context<TreeView>&) {
    return div()
        .size(px(100))
        .opacity(0.5f)
        .overflow_hidden()
        .bg(rgb(0x101010))
        .shadow(BoxShadow{rgba(0x00000080), point(px(0), px(2)), px(4), px(0)})
        .child(div()
                   .size(px(40))
                   .rounded(px(30))
                   .border_1()
                   .border_color(rgb(0xff0000))
                   .border_dashed())
        .child(div().rounded_tl(px(4)).size(px(10)))  // nothing to draw
        .child("hi");
  });
  // The painter is installed once the window is open, so a new frame has to be requested and drawn
  // for it to record.
  win.platform_window().set_painter(&painter);
  win.window().refresh();
  win.draw();
  // Opacity wraps the whole box in a layer. The box's shadow and background come before the clip,
  // which applies to its children: the bordered child's quad and the text. The rounded child adds
  // no call.
  EXPECT_EQ(painter.calls, (std::vector<std::string>{"layer", "shadow", "quad", "clip", "quad",
                                                     "text", "/clip", "/layer"}));
  // Stops here on a wrong count, since the next line indexes the second quad.
  ASSERT_EQ(painter.quads.size(), 2u);
  // This child asks for corners of 30 on a 40 px square, so they are cut to 40 / 2 = 20. It has a
  // border but no background, and still yields a quad, with a transparent fill.
  const Quad& inner = painter.quads[1];
  EXPECT_EQ(inner.radii, Corners<Pixels>::all(px(20)));  // at most half the shorter side
  EXPECT_EQ(inner.border_widths, Edges<Pixels>::all(px(1)));
  EXPECT_EQ(inner.border_style, BorderStyle::Dashed);
  EXPECT_TRUE(inner.background.color.transparent());
}

// Every callback takes the element and returns it, so the id and height set earlier must survive
// the chain. The width is 30 from the optional; 99 would mean the false branch had run.
TEST(Paint, ConditionalBuildersKeepTheElement) {
  headless::TestApp t;
  std::optional<float> width = 30;
  auto win = open_tree(t, [&](Window&, Context<TreeView>&) {
    return div().flex().child(
        div()
            .id("a")
            .h(px(5))
            .when(true, [](Div d) { return d.bg(rgb(0x00ff00)); })
            .when(false, [](Div d) { return d.w(px(99)); })
            .when_some(width, [](Div d, float w) { return d.w(px(w)); })
            .map([](Div&& d) -> Div&& { return d.child(div().id("kid").size(px(2))); }));
  });
  EXPECT_EQ(win.bounds("a")->size, size(px(30), px(5)));
  EXPECT_TRUE(win.bounds("kid"));
}

TEST(Paint, AnElementGivenUpToWhenSomeIsAddedOnce) {
  headless::TestApp t;
  auto maybe = [](bool some) -> std::optional<AnyElement> {
    if (!some) return std::nullopt;
    return AnyElement(div().id("moved").size(px(4)));
  };
  // Both arguments are taken by value and moved on, so the element is handed over rather than
  // shared.
  auto add = [](Div d, AnyElement e) { return std::move(d).child(std::move(e)); };
  auto win = open_tree(t, [&](Window&, Context<TreeView>&) {
    return div()
        .id("row")
        .flex()
        .when_some(maybe(false), add)
        .when_some(maybe(true), add)
        .child(div().id("after").size(px(4)));
  });
  // The position of the last box reveals the count: with one 4 px element ahead of it, it starts 4
  // px into the row; a second copy would push it to 8.
  ASSERT_TRUE(win.bounds("moved"));
  EXPECT_EQ(win.bounds("moved")->origin.x, win.bounds("row")->origin.x);
  EXPECT_EQ(win.bounds("after")->origin.x, win.bounds("row")->origin.x + px(4));
}

// Both boxes have a background, so either would leave a quad if painted. The hidden one still has
// bounds to look up, but they are empty.
TEST(Paint, InvisibleAndHiddenBoxesPaintNothing) {
  headless::TestApp t;
  auto win = open_tree(t, [](Window&, Context<TreeView>&) {
    return div()
        .child(div().id("gone").hidden().size(px(10)).bg(rgb(0xffffff)))
        .child(div().id("ghost").invisible().size(px(10)).bg(rgb(0xffffff)));
  });
  for (const Op& op : win.painted()) EXPECT_NE(op.kind, Op::Quad);
  EXPECT_EQ(win.bounds("gone")->size, size(px(0), px(0)));
  EXPECT_EQ(win.bounds("ghost")->size, size(px(10), px(10)));  // still takes its place
}

}  // namespace
