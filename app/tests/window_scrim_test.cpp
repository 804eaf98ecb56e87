// The backdrops behind dialogs: the session search's covers every column, the rail too, so a
// press on the rail closes the search and reaches nothing under it; in the dark theme a backdrop
// is laid on thicker than in the light, where black over a dark window would hardly show.
#include "app/src/core/root.h"
#include "app/src/views/sidebar/sidebar_search.h"
#include "app/tests/support/model_window.h"
#include "ui/src/ui.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class WindowScrim : public apptest::ModelWindow {
 protected:
  void fill(app::AppModel& m) override {
    m.sessions = {app::SessionEntry{.id = "ses_1", .title = "Scrim", .directory = "/p"}};
    m.active_session_id = "ses_1";
    m.transcript = {
        app::TranscriptMessage{"msg_1", "user", {app::TextPart{"A prompt"}}, {"prt_1"}, 0}};
  }
  void open_search() {
    auto root = ui::root_view<app::Root>(w().window());
    (void)root->update(w().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
      app::open_session_search(r, w().window(), cx);
    });
    redraw();
  }
  // The alpha of the backdrop's black fill in the last frame; -1 when it was not painted.
  float backdrop_alpha(const std::string& id) {
    const auto b = w().bounds(id);
    if (!b) return -1;
    float alpha = -1;
    for (const ui::headless::PaintOp& op : w().painted())
      if (op.kind == ui::headless::PaintOp::Quad && op.bounds == *b && op.color.r == 0 &&
          op.color.g == 0 && op.color.b == 0)
        alpha = op.color.a;
    return alpha;
  }
};

TEST_F(WindowScrim, TheSessionSearchsBackdropCoversTheRailToo) {
  ASSERT_TRUE(shown("session-rail"));
  open_search();
  ASSERT_TRUE(win_->root().view.session_search);
  ASSERT_TRUE(w().click("rail-connectors"));
  redraw();
  EXPECT_FALSE(win_->root().view.session_search) << "the press landed on the backdrop";
  EXPECT_FALSE(shown("mcp")) << "and reached nothing on the rail";
}

TEST_F(WindowScrim, ABackdropIsLaidOnThickerInTheDarkTheme) {
  struct Opened {
    float search = -1, history = -1;
  };
  const auto backdrops = [&](ui::Appearance appearance) {
    open(ui::headless::Rendering::Recorded, appearance);
    Opened out;
    open_search();
    out.search = backdrop_alpha("search-backdrop");
    w().keystrokes("escape");
    redraw();
    w().keystrokes("ctrl-shift-h");
    redraw();
    out.history = backdrop_alpha("history-backdrop");
    return out;
  };
  const Opened light = backdrops(ui::Appearance::Light);
  const Opened dark = backdrops(ui::Appearance::Dark);
  EXPECT_FLOAT_EQ(light.search, 0.45f);
  EXPECT_FLOAT_EQ(light.history, 0.25f);
  EXPECT_GT(dark.search, light.search);
  EXPECT_GE(dark.history, 0.5f) << "black at a quarter hardly shows over a dark window";
}

}  // namespace
