// Room for the transcript beside the columns: the rail gives way where it would leave the
// transcript less than 520 (beside an open side pane, or in a narrow window), the side pane
// narrows and then the sidebar gives way where the pane would leave less than 380, each comes
// back when there is room or its toggle is pressed; every column's handle drags its width by the
// pointer's travel within its limits and what the columns drawn leave (520 beside the drawn
// rail), and its line shows the accent under the pointer and while it is held.
#include "app/src/core/root.h"
#include "app/src/settings/saved_records.h"
#include "app/src/settings/theme.h"
#include "app/src/views/header/pane_resize.h"
#include "app/src/views/sidebar/sidebar.h"
#include "app/tests/support/model_window.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

class WindowPaneRoom : public apptest::ModelWindow {
 protected:
  void fill(app::AppModel& m) override {
    m.sessions = {app::SessionEntry{.id = "ses_1", .title = "Room", .directory = "/p"}};
    m.active_session_id = "ses_1";
    m.transcript = {
        app::TranscriptMessage{"msg_1", "user", {app::TextPart{"A prompt"}}, {"prt_1"}, 0}};
    m.panes.rail = true;
  }
  void resize(float width) {
    w().platform_window().resize({ui::px(width), ui::px(820)});
    redraw();
  }
  bool root_sidebar_on() { return win_->root().view.sidebar_shown; }
  float width_of(const std::string& id) {
    const auto b = w().bounds(id);
    return b ? b->size.width.f() : -1;
  }
  float dragged_width(const std::string& pane) {
    return pane == "rail" ? model().layout.rail.value_or(-1)
                          : app::pane_width(model().layout, pane);
  }
  // Holds the pane's handle and lets go at `x`.
  void drag_handle(const std::string& pane, float x) {
    const auto handle = w().bounds("resize-" + pane);
    ASSERT_TRUE(handle) << pane;
    const ui::Point from = handle->center();
    w().mouse_down(from);
    w().drag_to({ui::px(x), from.y});
    w().mouse_up({ui::px(x), from.y});
    redraw();
  }
  bool click(const std::string& id) {
    const bool hit = w().click(id);
    redraw();
    return hit;
  }
  // Whether the handle's line was painted in the accent at `alpha` in the last frame.
  bool line_lit(const std::string& target, float alpha) {
    const auto line = w().bounds("resize-" + target + "-line");
    if (!line) return false;
    const ui::Rgba accent =
        app::make_theme(app::AppSettings{}, app::Appearance::Light).colors.accent;
    return std::ranges::any_of(w().painted(), [&](const ui::headless::PaintOp& op) {
      return op.kind == ui::headless::PaintOp::Quad && op.color == accent.opacity(alpha) &&
             line->contains(op.bounds.center());
    });
  }
};

TEST_F(WindowPaneRoom, TheRailGivesWayToTheSidePaneAndComesBack) {
  EXPECT_TRUE(shown("session-rail"));
  model().panes.right = "diff";
  redraw();
  EXPECT_FALSE(shown("session-rail")) << "beside the changes pane it would leave too little";
  EXPECT_TRUE(model().panes.rail) << "the rail is still on";
  EXPECT_GE(width_of("main"), app::kTranscriptMinWidth);

  resize(1800);
  EXPECT_TRUE(shown("session-rail")) << "a wider window has room for both";
  EXPECT_GE(width_of("main"), app::kTranscriptMinWidth);

  resize(1280);
  EXPECT_FALSE(shown("session-rail"));
  ASSERT_TRUE(w().click("rail-toggle"));
  redraw();
  EXPECT_EQ(model().panes.right, "none") << "asking for the rail makes room for it";
  EXPECT_TRUE(shown("session-rail"));

  ASSERT_TRUE(w().click("rail-toggle"));
  redraw();
  EXPECT_FALSE(model().panes.rail) << "with room, the toggle hides the rail as before";
}

// Beside the drawn rail a drag stops where the rail would give way, for every column; with the
// rail hidden the side pane reaches the transcript's least width.
TEST_F(WindowPaneRoom, BesideTheRailEveryDragStopsWhereTheRailWouldGiveWay) {
  resize(1800);
  model().panes.right = "diff";
  redraw();
  ASSERT_TRUE(shown("session-rail"));
  drag_handle("diff", 1);
  EXPECT_FLOAT_EQ(dragged_width("diff"), 1800 - app::kSidebarWidth - app::kDefaultRailWidth -
                                             app::kTranscriptWidthBesideRail);
  EXPECT_TRUE(shown("session-rail")) << "the drag does not push the rail out";
  EXPECT_NEAR(width_of("main"), app::kTranscriptWidthBesideRail, 1);

  drag_handle("sidebar", 1799);
  EXPECT_FLOAT_EQ(model().layout.sidebar.value_or(-1), app::kSidebarWidth)
      << "no room is left beside the rail for a wider sidebar";
  drag_handle("diff", 1200);
  drag_handle("sidebar", 1799);
  EXPECT_FLOAT_EQ(model().layout.sidebar.value_or(-1), app::kSidebarWidthLimits.max);
  EXPECT_TRUE(shown("session-rail"));
  EXPECT_GE(width_of("main"), app::kTranscriptWidthBesideRail - 0.5f);

  drag_handle("rail", 1);
  EXPECT_TRUE(shown("session-rail")) << "the rail's own drag stops before it gives way";
  EXPECT_GE(width_of("main"), app::kTranscriptWidthBesideRail - 0.5f);

  ASSERT_TRUE(click("rail-toggle"));
  ASSERT_FALSE(shown("session-rail"));
  drag_handle("diff", 1);
  EXPECT_FLOAT_EQ(dragged_width("diff"),
                  1800 - app::kSidebarWidthLimits.max - app::kTranscriptMinWidth)
      << "without the rail the pane reaches the transcript's least width";
  EXPECT_NEAR(width_of("main"), app::kTranscriptMinWidth, 1);
}

// A pane saved wider than the window has room for is drawn narrower, the sidebar kept beside it,
// and its edge is dragged from where it is drawn.
TEST_F(WindowPaneRoom, APaneSavedTooWideNarrowsBeforeTheSidebarGivesWayAndDragsFromItsEdge) {
  resize(1024);
  model().layout.panes["diff"] = 900;
  model().panes.right = "diff";
  redraw();
  EXPECT_TRUE(shown("sidebar"));
  EXPECT_NEAR(width_of("side-pane"), 1024 - app::kSidebarWidth - app::kTranscriptMinWidth, 1);
  EXPECT_NEAR(width_of("main"), app::kTranscriptMinWidth, 1);

  const auto edge = w().bounds("resize-diff");
  ASSERT_TRUE(edge);
  drag_handle("diff", edge->center().x.f() + 20);
  EXPECT_FLOAT_EQ(dragged_width("diff"), 1024 - app::kSidebarWidth - app::kTranscriptMinWidth - 20)
      << "moved by the pointer's travel from the edge drawn, not from the width saved";

  resize(900);
  EXPECT_FALSE(shown("sidebar")) << "beside the pane at its least the sidebar gives way";
  EXPECT_GE(width_of("main"), app::kTranscriptMinWidth - 0.5f);
}

// The three faults of the edges: a hidden sidebar still counted, the sidebar's edge put where
// the pointer is rather than moved by its travel, and the sidebar's limit blind to the pane.
TEST_F(WindowPaneRoom, EachEdgeCountsOnlyTheColumnsDrawnAndMovesByThePointersTravel) {
  model().panes.right = "diff";
  redraw();
  ASSERT_TRUE(click("collapse-sidebar"));
  drag_handle("diff", 1);
  EXPECT_FLOAT_EQ(dragged_width("diff"), 1280 - app::kTranscriptMinWidth)
      << "the hidden sidebar takes none of the room";

  model().layout.panes.erase("diff");
  ASSERT_TRUE(click("expand-sidebar"));
  ASSERT_TRUE(shown("sidebar"));
  const auto edge = w().bounds("resize-sidebar");
  ASSERT_TRUE(edge);
  // Held near the handle's right end, the edge moves with the pointer from where it was.
  const ui::Point from{edge->right() - ui::px(1), edge->center().y};
  w().mouse_down(from);
  w().drag_to({from.x + ui::px(20), from.y});
  redraw();
  EXPECT_FLOAT_EQ(model().layout.sidebar.value_or(-1), app::kSidebarWidth + 20);
  EXPECT_FLOAT_EQ(w().bounds("sidebar")->size.width.f(), app::kSidebarWidth + 20);
  w().drag_to({ui::px(1200), from.y});
  w().mouse_up({ui::px(1200), from.y});
  redraw();
  EXPECT_FLOAT_EQ(model().layout.sidebar.value_or(-1), 1280 - 520 - app::kTranscriptMinWidth)
      << "the changes pane's width is counted";
  EXPECT_NEAR(width_of("main"), app::kTranscriptMinWidth, 1);
}

TEST_F(WindowPaneRoom, InANarrowWindowTheRailGivesWayFirstThenTheSidebar) {
  resize(1100);
  EXPECT_FALSE(shown("session-rail")) << "the rail would leave the transcript less than 520";
  EXPECT_TRUE(shown("sidebar"));
  resize(900);
  EXPECT_FALSE(shown("session-rail"));
  EXPECT_TRUE(shown("sidebar"));
  EXPECT_NEAR(width_of("main"), 900 - app::kSidebarWidth, 1);

  ASSERT_TRUE(click("diff-toggle"));
  EXPECT_FALSE(shown("sidebar")) << "beside the changes pane the sidebar gives way";
  EXPECT_TRUE(root_sidebar_on());
  EXPECT_NEAR(width_of("main"), 900 - 520, 1);
  ASSERT_TRUE(click("expand-sidebar"));
  EXPECT_EQ(model().panes.right, "none") << "asking for the sidebar makes room for it";
  EXPECT_TRUE(shown("sidebar"));

  // Asked for, the rail makes its room by folding the sidebar away.
  ASSERT_TRUE(click("rail-toggle"));
  EXPECT_TRUE(shown("session-rail"));
  EXPECT_FALSE(shown("sidebar"));
  EXPECT_TRUE(model().panes.rail);
  EXPECT_GE(width_of("main"), app::kTranscriptWidthBesideRail);

  resize(1800);
  ASSERT_TRUE(click("expand-sidebar"));
  EXPECT_TRUE(shown("sidebar"));
  EXPECT_TRUE(shown("session-rail")) << "a wide window has room for every column";
}

TEST_F(WindowPaneRoom, AHandlesLineShowsTheAccentUnderThePointerAndWhileHeld) {
  model().panes.right = "terminal";
  redraw();
  for (const std::string target : {"sidebar", "terminal"}) {
    EXPECT_FALSE(line_lit(target, 0.45f)) << target << " at rest";
    EXPECT_FALSE(line_lit(target, 0.6f)) << target << " at rest";
  }
  ASSERT_TRUE(w().move_to("resize-terminal"));
  redraw();
  EXPECT_TRUE(line_lit("terminal", 0.45f)) << "under the pointer";
  EXPECT_FALSE(line_lit("sidebar", 0.45f));

  const auto edge = w().bounds("resize-sidebar");
  ASSERT_TRUE(edge);
  w().mouse_down(edge->center());
  redraw();
  EXPECT_TRUE(line_lit("sidebar", 0.6f)) << "held, under the pointer";
  w().drag_to({edge->center().x + ui::px(300), edge->center().y});
  redraw();
  EXPECT_TRUE(line_lit("sidebar", 0.6f)) << "held, though the pointer left the handle";
  EXPECT_FALSE(line_lit("terminal", 0.6f)) << "the other handles stay clear";
  EXPECT_FALSE(line_lit("terminal", 0.45f));
  w().mouse_up({edge->center().x + ui::px(300), edge->center().y});
  redraw();
  EXPECT_FALSE(line_lit("sidebar", 0.6f)) << "let go";
}

// The part of the frame around the side pane's edge, as a picture of its own.
ui::CairoImage around(const ui::CairoImage& frame, const ui::Bounds& edge) {
  constexpr int kWidth = 160, kHeight = 200;
  ui::CairoImage out(kWidth, kHeight);
  cairo_t* cr = cairo_create(out.surface());
  cairo_set_source_surface(cr, frame.surface(), -(edge.center().x.f() - kWidth / 2.0),
                           -(edge.center().y.f() - kHeight / 2.0));
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(out.surface());
  return out;
}

TEST_F(WindowPaneRoom, TheHandleAtRestUnderThePointerAndHeldInLightAndDark) {
  for (const auto& [appearance, theme] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    open(ui::headless::Rendering::Pixels, appearance);
    model().panes.right = "terminal";
    redraw();
    const auto edge = w().bounds("resize-terminal");
    ASSERT_TRUE(edge);
    const auto check = [&](const std::string& state) {
      const std::string name = "pane_handle_" + state + "_" + theme + ".png";
      const ui::CairoImage part = around(w().capture(), *edge);
      if (const char* keep = std::getenv("QV_KEEP_FRAMES"))
        (void)part.write_png(std::string(keep) + "/" + name);
      const auto same =
          ui::headless::match_reference(part, std::string(QV_TEST_DATA) + "/" + name, 32, 40);
      EXPECT_TRUE(same.has_value()) << name << ": " << same.error();
    };
    w().move_to({ui::px(5), ui::px(400)});
    redraw();
    check("rest");
    w().move_to(edge->center());
    redraw();
    check("hover");
    w().mouse_down(edge->center());
    w().drag_to({edge->center().x - ui::px(40), edge->center().y});
    redraw();
    const auto held = w().bounds("resize-terminal");
    ASSERT_TRUE(held);
    check("held");
    w().mouse_up({edge->center().x - ui::px(40), edge->center().y});
    redraw();
  }
}

TEST_F(WindowPaneRoom, EveryPaneHandleDragsWithinItsLimits) {
  resize(2600);  // room for every pane at its widest
  drag_handle("sidebar", 2599);
  EXPECT_FLOAT_EQ(model().layout.sidebar.value_or(-1), app::kSidebarWidthLimits.max);
  drag_handle("sidebar", 1);
  EXPECT_FLOAT_EQ(model().layout.sidebar.value_or(-1), app::kSidebarWidthLimits.min);
  for (const std::string pane : {"rail", "diff", "plan", "terminal", "browser", "tasks", "file"}) {
    model().panes.right = pane == "rail" ? "none" : pane;
    redraw();
    const app::WidthLimits limits = pane == "rail" ? app::kRailWidthLimits : app::kPaneWidthLimits;
    drag_handle(pane, 1);
    EXPECT_FLOAT_EQ(dragged_width(pane), limits.max) << pane << " dragged far left";
    drag_handle(pane, 2599);
    EXPECT_FLOAT_EQ(dragged_width(pane), limits.min) << pane << " dragged far right";
    EXPECT_FALSE(win_->root().view.pane_resize_drag) << pane << ": the release ends the drag";
  }
}

}  // namespace
