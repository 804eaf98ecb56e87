// The accessibility registry: the keyboard order of a frame's registrations and the round the
// keyboard takes as the screen reads, the next control either way, handles kept only while
// registered, and the nodes the controls lay out: recorded only where they can be seen, published
// when they change, and the ring painted around the focused one while the keyboard moves the
// focus.
#include "app/src/widgets/a11y/a11y_registry.h"
#include "app/src/widgets/a11y/a11y_node.h"
#include "ui/src/platform/headless/headless.h"
#include "ui/src/ui.h"

#include <gtest/gtest.h>

namespace {

using app::A11yRegistry;
using Ids = std::vector<std::string>;

TEST(A11yFocusOrder, GroupsFirstThenRegistrationEachIdOnceAtItsFirstPlace) {
  A11yRegistry r;
  app::push_a11y_focus_order(r, "send", 601);
  app::push_a11y_focus_order(r, "composer", 500);
  app::push_a11y_focus_order(r, "attach", 600);
  app::push_a11y_focus_order(r, "new-session", 101);
  app::push_a11y_focus_order(r, "model-pill", 600);
  // Registered twice: it comes once, where its lowest group puts it.
  app::push_a11y_focus_order(r, "send", 100);
  EXPECT_EQ(app::a11y_focus_order(r),
            (Ids{"send", "new-session", "composer", "attach", "model-pill"}));
  EXPECT_EQ(r.order[3].seq, 3u);
  EXPECT_TRUE(app::a11y_focus_order(A11yRegistry{}).empty());
}

TEST(A11yFocusOrder, NextAndPreviousWrapAndStartAtTheEnds) {
  const Ids ids{"a", "b", "c"};
  struct Case {
    Ids ids;
    std::optional<std::string> current;
    bool forward;
    std::optional<std::string> next;
  } cases[] = {
      {ids, "a", true, "b"},
      {ids, "c", true, "a"},
      {ids, "a", false, "c"},
      {ids, "b", false, "a"},
      {ids, std::nullopt, true, "a"},
      {ids, std::nullopt, false, "c"},
      {ids, "gone", true, "a"},
      {ids, "gone", false, "c"},
      {{"only"}, "only", true, "only"},
      {{"only"}, "only", false, "only"},
      {{}, "a", true, std::nullopt},
  };
  for (const Case& c : cases) {
    std::vector<app::FocusStop> stops;
    for (const std::string& id : c.ids) stops.push_back({id, true, 0});
    EXPECT_EQ(app::next_focus_stop(stops, c.current, c.forward), c.next)
        << c.current.value_or("none") << (c.forward ? " forward" : " backward");
  }
}

// A move within a scrolled box goes on to the control past its edge; a move into the box from
// outside lands on what is in sight first, in the direction of travel.
TEST(A11yFocusStops, TheNextStopEnteringAScrolledBoxIsTheFirstInSight) {
  using Stops = std::vector<app::FocusStop>;
  const Stops list{{"head", true, 0}, {"up", false, 1},   {"a", true, 1},
                   {"b", true, 1},    {"down", false, 1}, {"foot", true, 0}};
  const Stops away{{"head", true, 0}, {"x", false, 1}, {"y", false, 1}, {"foot", true, 0}};
  struct Case {
    const Stops* stops;
    std::optional<std::string> current;
    bool forward;
    std::optional<std::string> next;
  } cases[] = {
      {&list, "head", true, "a"},          {&list, "foot", false, "b"},
      {&list, "a", false, "up"},           {&list, "b", true, "down"},
      {&list, "down", true, "foot"},       {&list, "up", false, "head"},
      {&list, std::nullopt, true, "head"}, {&list, "gone", false, "foot"},
      {&away, "head", true, "x"},          {&away, "foot", false, "y"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::next_focus_stop(*c.stops, c.current, c.forward), c.next)
        << c.current.value_or("none") << (c.forward ? " forward" : " backward");
  EXPECT_EQ(app::next_focus_stop({}, "a", true), std::nullopt);
}

TEST(A11yRegistryFrames, AHandleLastsWhileItsIdIsRegisteredEveryFrame) {
  A11yRegistry r;
  const ui::FocusHandle first = app::register_a11y_control(r, "rail-toggle", 400);
  const ui::FocusHandle other = app::register_a11y_control(r, "history", 104);
  EXPECT_EQ(app::register_a11y_control(r, "rail-toggle", 400), first) << "one handle per id";
  app::begin_a11y_frame(r);
  EXPECT_TRUE(r.order.empty());
  EXPECT_EQ(app::register_a11y_control(r, "rail-toggle", 400), first);
  EXPECT_EQ(app::a11y_control_id_for_focus(r, other.id()), "history");
  // "history" was not drawn in this frame: the next frame start releases its handle.
  app::begin_a11y_frame(r);
  EXPECT_EQ(app::a11y_control_id_for_focus(r, other.id()), std::nullopt);
  EXPECT_EQ(app::a11y_control_id_for_focus(r, first.id()), "rail-toggle");
  EXPECT_NE(app::register_a11y_control(r, "history", 104), other) << "it comes back anew";
  // A field's own handle replaces any other kept under its id.
  const ui::FocusHandle field = ui::FocusHandle::create();
  app::register_a11y_control_with_focus(r, "rail-toggle", 400, field);
  EXPECT_EQ(app::a11y_control_id_for_focus(r, field.id()), "rail-toggle");
  app::begin_a11y_frame(r);
  app::begin_a11y_frame(r);
  EXPECT_TRUE(r.handles.empty());
}

TEST(A11yRegistryFrames, AnIdPutInTheOrderAloneKeepsItsHandle) {
  // A row a list shows without rendering it again puts its controls' ids in the order only.
  A11yRegistry r;
  const ui::FocusHandle copy = app::register_a11y_control(r, "copy-message-1", 400);
  for (int frame = 0; frame < 3; ++frame) {
    app::begin_a11y_frame(r);
    app::push_a11y_focus_order(r, "copy-message-1", 400);
  }
  app::begin_a11y_frame(r);
  EXPECT_EQ(app::register_a11y_control(r, "copy-message-1", 400), copy);
  EXPECT_EQ(app::a11y_focus_order(r), std::vector<std::string>{"copy-message-1"});
}

TEST(A11yRegistryFrames, TheModalPanelOnTheHighestLayerHoldsTheKeyboard) {
  // A panel that renders as a view of its own registers after the window's render: its layer,
  // not the moment it holds the keyboard, tells which panel lies on top.
  const ui::FocusHandle low = ui::FocusHandle::create();
  const ui::FocusHandle high = ui::FocusHandle::create();
  const ui::FocusHandle later = ui::FocusHandle::create();
  struct Hold {
    const ui::FocusHandle* panel;
    std::uint32_t layer;
  };
  const struct {
    std::vector<Hold> holds;
    const ui::FocusHandle* expected;
  } cases[] = {
      {{{&low, 2}, {&high, 5}}, &high},
      {{{&high, 5}, {&low, 2}}, &high},
      {{{&low, 2}, {&later, 2}}, &later},
      {{{&low, 0}}, &low},
  };
  for (const auto& c : cases) {
    A11yRegistry r;
    for (const Hold& h : c.holds) app::hold_keyboard_in(r, *h.panel, h.layer);
    ASSERT_TRUE(r.modal.has_value());
    EXPECT_EQ(*r.modal, *c.expected);
    app::begin_a11y_frame(r);
    EXPECT_FALSE(r.modal.has_value()) << "each frame says again which panel is on top";
    app::hold_keyboard_in(r, low, 0);
    EXPECT_EQ(*r.modal, low) << "a lower layer than the last frame's top holds it anew";
  }
}

TEST(A11yNodes, OnlyANodeThatOverlapsTheVisibleRectangleStrictlyIsRecorded) {
  const ui::Bounds m{{ui::px(0), ui::px(100)}, {ui::px(200), ui::px(100)}};
  auto at = [](float x, float y, float w, float h) {
    return ui::Bounds{{ui::px(x), ui::px(y)}, {ui::px(w), ui::px(h)}};
  };
  EXPECT_TRUE(app::a11y_node_visible(at(10, 150, 20, 20), m));
  EXPECT_TRUE(app::a11y_node_visible(at(-10, 90, 11, 11), m)) << "one pixel in at the corner";
  EXPECT_FALSE(app::a11y_node_visible(at(-20, 150, 20, 20), m)) << "touches the left edge";
  EXPECT_FALSE(app::a11y_node_visible(at(200, 150, 20, 20), m)) << "touches the right edge";
  EXPECT_FALSE(app::a11y_node_visible(at(10, 80, 20, 20), m)) << "touches the top";
  EXPECT_FALSE(app::a11y_node_visible(at(10, 200, 20, 20), m)) << "touches the bottom";
  EXPECT_FALSE(app::a11y_node_visible(at(10, 150, 0, 0), at(10, 150, 0, 0)));
  EXPECT_EQ(app::focus_ring_bounds(at(10, 20, 30, 40)), at(8, 18, 34, 44));
  // At the window's edges the ring stays inside the window.
  const ui::Size window{ui::px(100), ui::px(80)};
  EXPECT_EQ(app::focus_ring_bounds(at(10, 20, 30, 40), window), at(8, 18, 34, 44));
  EXPECT_EQ(app::focus_ring_bounds(at(0, 0, 30, 40), window), at(0, 0, 32, 42));
  EXPECT_EQ(app::focus_ring_bounds(at(70, 40, 30, 40), window), at(68, 38, 32, 42));
}

// Each frame's nodes replace the published list only when they differ from it, and the next
// frame records from none, whichever way the last one went.
TEST(A11yNodes, RecordedNodesArePublishedWhenTheyChangeAndStartTheNextFrameEmpty) {
  const app::A11yNode a{"send", "Send", "button", 0, 0, 10, 10};
  const app::A11yNode b{"stop", "Stop", "button", 0, 0, 10, 10};
  using Nodes = std::vector<app::A11yNode>;
  struct Case {
    const char* name;
    Nodes published, recorded;
  } cases[] = {
      {"first nodes", {}, {a}},  {"the same again", {a}, {a}}, {"another node", {a}, {b}},
      {"one more", {a}, {a, b}}, {"none left", {a, b}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::PublishedA11yNodes published;
    published.nodes = c.published;
    Nodes recorded = c.recorded;
    app::publish_recorded_nodes(recorded, published);
    EXPECT_EQ(published.nodes, c.recorded);
    EXPECT_TRUE(recorded.empty());
    app::publish_recorded_nodes(recorded, published);
    EXPECT_TRUE(published.nodes.empty()) << "a frame without nodes publishes none";
  }
}

// A panel of three rows in a list clipped to 60 px (rows 40 high: the third is out of sight),
// each registered as a control, and the publisher.
struct Panel {
  std::shared_ptr<A11yRegistry> registry = std::make_shared<A11yRegistry>();
  ui::ScrollHandle scroll;
  ui::AnyElement render(ui::Window&, ui::Context<Panel>&) {
    app::begin_a11y_frame(*registry);
    std::vector<ui::AnyElement> rows;
    for (int i = 0; i < 3; ++i) {
      const std::string id = "row-" + std::to_string(i);
      const ui::FocusHandle handle = app::register_a11y_control(*registry, id, 200);
      rows.push_back(app::attach_a11y_node(
          ui::div().id(id).relative().h(ui::px(40)).track_focus(handle), *registry, id,
          "Row " + std::to_string(i), "row", handle, ui::Rgba{1, 0, 0, 1}));
    }
    return ui::div()
        .id("panel")
        .size_full()
        .child(ui::div()
                   .id("clip")
                   .h(ui::px(60))
                   .overflow_y_scroll()
                   .track_scroll(scroll)
                   .flex()
                   .flex_col()
                   .children(std::move(rows)))
        .child(app::a11y_publisher(*registry));
  }
};

TEST(A11yNodes, ARowOutOfItsClippedListIsNotPublishedAndTheRingFollowsTheKeyboard) {
  ui::headless::TestApp t;
  auto win = t.open_window<Panel>([&](ui::Window&, ui::Context<Panel>&) { return Panel{}; });
  win.draw();
  const Panel& panel = ui::root_view<Panel>(win.window())->read(t.app());
  A11yRegistry& r = *panel.registry;
  std::vector<app::A11yNode> nodes = app::published_a11y_nodes(r);
  ASSERT_EQ(nodes.size(), 2u) << "row-2 lies below the clip";
  EXPECT_EQ(nodes[0], (app::A11yNode{"row-0", "Row 0", "row", 0, 0, 800, 40}));
  EXPECT_EQ(nodes[1].id, "row-1");
  // Out of sight in a box that scrolls, row-2 is no node but the keyboard reaches it.
  const std::vector<app::FocusStop> stops = app::reachable_focus_stops(r);
  ASSERT_EQ(stops.size(), 3u);
  EXPECT_NE(stops[0].box, 0u);
  EXPECT_EQ(stops, (std::vector<app::FocusStop>{{"row-0", true, stops[0].box},
                                                {"row-1", true, stops[0].box},
                                                {"row-2", false, stops[0].box}}));
  EXPECT_EQ(app::a11y_focus_order(r), (Ids{"row-0", "row-1", "row-2"}));

  // The ring: a quad 2 px outside row-1 on every side, kept inside the window the row spans.
  auto rings = [&] {
    const ui::Bounds ring =
        app::focus_ring_bounds(*win.bounds("row-1"), win.window().viewport_size());
    std::size_t n = 0;
    for (const ui::headless::PaintOp& op : win.painted())
      if (op.kind == ui::headless::PaintOp::Quad && op.bounds == ring) ++n;
    return n;
  };
  // A focus move asks for row-1; the next frame start gives it the window's focus.
  std::optional<std::string> pending = "row-1";
  app::apply_pending_focus(r, pending, win.window());
  EXPECT_FALSE(pending);
  win.window().refresh();
  win.draw();
  EXPECT_EQ(app::a11y_control_id_for_focus(r, win.window().focused()->id()), "row-1");
  win.draw();
  EXPECT_EQ(win.bounds("row-1")->bottom() + ui::px(4), win.bounds("clip")->bottom())
      << "the list scrolled the row it cut into view, with room for its ring";
  EXPECT_EQ(rings(), 0u) << "no ring before the keyboard moved the focus";
  *r.focus_ring_visible = true;
  win.window().refresh();
  win.draw();
  EXPECT_EQ(rings(), 1u);
  // An id whose control was not drawn is dropped without effect.
  pending = "row-9";
  app::apply_pending_focus(r, pending, win.window());
  EXPECT_EQ(app::a11y_control_id_for_focus(r, win.window().focused()->id()), "row-1");

  // Scrolled by one row: row-0 leaves, row-2 comes; an unchanged frame leaves the list as it is.
  ui::ScrollHandle scroll = panel.scroll;
  scroll.set_offset(ui::Point{ui::px(0), ui::px(-40)});
  win.window().refresh();
  win.draw();
  nodes = app::published_a11y_nodes(r);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0].id, "row-1");
  EXPECT_EQ(nodes[1].id, "row-2");
  EXPECT_TRUE(r.frame_nodes->empty()) << "the publisher took what was recorded";
}

// Controls registered out of the order the screen shows them in: the keyboard's round reads the
// screen, group by group, a scrolled box's controls together where the box lies.
struct ScreenPanel {
  std::shared_ptr<A11yRegistry> registry = std::make_shared<A11yRegistry>();
  ui::Div control(const std::string& id, std::uint32_t group, float w, float h) {
    const ui::FocusHandle handle = app::register_a11y_control(*registry, id, group);
    return app::attach_a11y_node(ui::div().id(id).w(ui::px(w)).h(ui::px(h)).track_focus(handle),
                                 *registry, id, id, "button", handle, ui::Rgba{1, 0, 0, 1});
  }
  ui::Div at(const std::string& id, std::uint32_t group, float x, float y, float w, float h) {
    return control(id, group, w, h).absolute().left(ui::px(x)).top(ui::px(y));
  }
  ui::AnyElement render(ui::Window&, ui::Context<ScreenPanel>&) {
    app::begin_a11y_frame(*registry);
    ui::Div right = at("right", 400, 200, 0, 50, 20);
    ui::Div left = at("left", 400, 0, 0, 50, 20);
    // One line: the short one beside stands within the tall one's height.
    ui::Div beside = at("beside", 400, 200, 80, 50, 20);
    ui::Div tall = at("tall", 400, 0, 50, 50, 80);
    ui::Div after = at("after", 400, 0, 300, 50, 20);
    // The box's rows, registered from the bottom up as a list placed from its end makes them;
    // the last lies past the box's edge.
    std::vector<ui::AnyElement> rows(3);
    for (int i = 2; i >= 0; --i)
      rows[std::size_t(i)] = control("row-" + std::to_string(i), 400, 300, 40).flex_none();
    ui::Div cut = control("cut", 400, 50, 20);
    ui::Div first = at("first", 100, 0, 500, 50, 20);
    return ui::div()
        .relative()
        .size_full()
        .child(std::move(right))
        .child(std::move(left))
        .child(std::move(beside))
        .child(std::move(tall))
        .child(std::move(after))
        .child(ui::div()
                   .id("box")
                   .absolute()
                   .left(ui::px(0))
                   .top(ui::px(150))
                   .h(ui::px(100))
                   .flex()
                   .flex_col()
                   .overflow_y_scroll()
                   .children(std::move(rows)))
        // Under a clip that does not scroll: out of the keyboard's reach.
        .child(ui::div()
                   .absolute()
                   .left(ui::px(400))
                   .top(ui::px(0))
                   .h(ui::px(10))
                   .overflow_hidden()
                   .flex()
                   .flex_col()
                   .child(ui::div().flex_none().h(ui::px(20)))
                   .child(std::move(cut).flex_none()))
        .child(std::move(first))
        .child(app::a11y_publisher(*registry));
  }
};

TEST(A11yFocusStops, TheRoundReadsTheScreenTopToBottomAndLeftToRight) {
  ui::headless::TestApp t;
  auto win = t.open_window<ScreenPanel>(
      [&](ui::Window&, ui::Context<ScreenPanel>&) { return ScreenPanel{}; });
  win.draw();
  const ScreenPanel& panel = ui::root_view<ScreenPanel>(win.window())->read(t.app());
  Ids ids;
  for (const app::FocusStop& stop : app::reachable_focus_stops(*panel.registry))
    ids.push_back(stop.id);
  EXPECT_EQ(ids,
            (Ids{"first", "left", "right", "tall", "beside", "row-0", "row-1", "row-2", "after"}));
}

}  // namespace
