// Room for the transcript beside the panes: at the window's usual width the rail gives way to an
// open side pane (and comes back when it closes or the window widens, or when its toggle is
// pressed), and every pane's handle drags its width within the pane's limits.
#include "app/src/core/root.h"
#include "app/src/settings/saved_records.h"
#include "app/src/views/sidebar/sidebar.h"
#include "app/tests/support/model_window.h"

#include <gtest/gtest.h>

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

TEST_F(WindowPaneRoom, DraggingTheSidePaneWiderNeverPushesTheRailOut) {
  resize(1800);
  model().panes.right = "diff";
  redraw();
  ASSERT_TRUE(shown("session-rail"));
  drag_handle("diff", 1);
  EXPECT_TRUE(shown("session-rail"));
  EXPECT_FLOAT_EQ(dragged_width("diff"),
                  1800 - app::kSidebarWidth - 320 - app::kTranscriptMinWidth);
  EXPECT_NEAR(width_of("main"), app::kTranscriptMinWidth, 1);
}

TEST_F(WindowPaneRoom, EveryPaneHandleDragsWithinItsLimits) {
  resize(2600);  // room for every pane at its widest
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
