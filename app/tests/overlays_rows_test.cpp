// What the overlays' lists hold: the history hits as rows ("↺", the title or "Untitled session",
// the snippet when it says more, "{folder} · {when}") whose highlight follows the pointer, and
// the skills a filter keeps. Frames of the history overlay and of an overlay whose body comes
// later, in light and dark.
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/wall_clock.h"
#include "app/src/views/overlays/skill_rows.h"
#include "app/src/widgets/a11y/a11y_registry.h"
#include "app/tests/support/model_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The filter is trimmed and matched without regard to case against both fields, and the kept
// skills stay in the order given.
TEST(VisibleSkills, KeepWhatTheTrimmedLowerCasedFilterFindsInNameOrDescription) {
  const std::vector<app::SkillEntry> skills = {
      {"pdf-tools", "Reads and fills PDF forms"},
      {"Release", "Cuts a release and writes the notes"},
      {"lint", ""},
  };
  // A blank filter keeps all three. "NOTES" matches Release by its description alone, while "l" is
  // found in each name: pdf-tools, Release and lint.
  struct Case {
    const char* filter;
    std::vector<std::string> kept;
  } cases[] = {
      {"", {"pdf-tools", "Release", "lint"}},
      {"   ", {"pdf-tools", "Release", "lint"}},
      {"  PDF ", {"pdf-tools"}},
      {"release", {"Release"}},
      {"NOTES", {"Release"}},
      {"l", {"pdf-tools", "Release", "lint"}},
      {"nothing", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> kept;
    for (const app::SkillEntry& s : app::visible_skills(skills, c.filter)) kept.push_back(s.name);
    EXPECT_EQ(kept, c.kept) << '"' << c.filter << '"';
  }
  // Compares addresses, not values: the result refers into `skills`. The temporary list may go at
  // the end of the expression, but the vector it refers to must outlive any use of an entry.
  EXPECT_EQ(&app::visible_skills(skills, "lint")[0].get(), &skills[2]) << "refers, copies nothing";
}

// Fixture with three sessions in one project and helpers that run a root command as the
// application would and compare a frame with its reference.
class OverlayRows : public apptest::ModelWindow {
 protected:
  void fill(app::AppModel& m) override {
    const std::string dir = project_.string();
    const double now = app::now_unix_millis();
    // The update times fall by a millisecond each, so the newest-first order is fixed: ses_a is
    // row 0, ses_b row 1 and ses_c row 2. The blank and the padded title exercise the title
    // clean-up in the rows.
    m.sessions = {
        app::SessionEntry{
            .id = "ses_a", .title = "Fix the flaky upload test", .directory = dir, .updated = now},
        app::SessionEntry{.id = "ses_b", .title = "   ", .directory = dir, .updated = now - 1},
        app::SessionEntry{
            .id = "ses_c", .title = "  Padded title  ", .directory = dir, .updated = now - 2},
    };
  }
  // Runs the command inside an update of the root entity, which supplies the context it needs, and
  // then redraws so that bounds, focus and painted text match the new state.
  void run(app::RootCommand command) {
    auto entity = ui::root_view<app::Root>(w().window());
    (void)entity->update(win_->test_app().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
      app::run_root_command(r, std::move(command), w().window(), cx);
    });
    redraw();
  }
  void expect_frame(const std::string& name) {
    // Parks the pointer near the window's corner, away from the rows, so that no hover highlight
    // gets into the frame. The redraw must follow the move and come before the capture.
    w().move_to(ui::Point{ui::px(1270), ui::px(810)});
    redraw();
    const std::string path = std::string(QV_TEST_DATA) + "/" + name;
    auto same = ui::headless::match_reference(w().capture(), path, 48, 20000);
    // The streamed error is read when the expectation fails, as gtest evaluates those operands on
    // failure only.
    EXPECT_TRUE(same.has_value()) << name << ": " << same.error();
  }
};

TEST_F(OverlayRows, TheHistoryHighlightFollowsThePointer) {
  run(app::command::OpenHistory{});
  for (const char* id : {"ses_a", "ses_b", "ses_c"})
    EXPECT_TRUE(shown(std::string("history-item-") + id)) << id;
  EXPECT_EQ(model().history.selected, 0u);
  // The highlight is checked after a redraw, once the pointer's move has been taken in.
  ASSERT_TRUE(w().move_to("history-item-ses_c"));
  redraw();
  EXPECT_EQ(model().history.selected, 2u);
  ASSERT_TRUE(w().move_to("history-item-ses_b"));
  redraw();
  EXPECT_EQ(model().history.selected, 1u);
  w().move_to(ui::Point{ui::px(1270), ui::px(810)});
  redraw();
  EXPECT_EQ(model().history.selected, 1u) << "leaving a row changes nothing";
  // The keyboard goes on from the row the pointer last chose: from 1, down leads to 2, and enter
  // then opens ses_c and closes the overlay.
  w().keystrokes("down");
  EXPECT_EQ(model().history.selected, 2u);
  w().keystrokes("enter");
  EXPECT_FALSE(model().overlays[app::Overlay::History]);
  EXPECT_EQ(model().active_session_id, "ses_c");
}

// A session the engine named with its time stamp reads "New session" in the history as in the
// sidebar: its title is drawn as wide as that of a session named so, and the split view's header
// names it the same.
TEST_F(OverlayRows, AnEngineMadeTitleReadsAsItsPlainNameInTheHistoryAndTheSplitView) {
  // Both sessions are older than the three from the fixture (now - 3 and now - 4), so they are
  // listed after them.
  const double now = app::now_unix_millis();
  model().sessions.push_back(app::SessionEntry{.id = "ses_stamp",
                                               .title = "New session - 2026-12-30T06:24:58.459Z",
                                               .directory = project_.string(),
                                               .updated = now - 3});
  model().sessions.push_back(app::SessionEntry{.id = "ses_plain",
                                               .title = "New session",
                                               .directory = project_.string(),
                                               .updated = now - 4});
  redraw();
  w().keystrokes("ctrl-shift-h");
  redraw();
  ASSERT_TRUE(model().overlays[app::Overlay::History]);
  // The row's first line is its title. Only text that lies whole inside the row is the row's:
  // the start screen under the overlay may have drawn text across it.
  const auto title_width = [&](const std::string& session) {
    const auto row = w().bounds("history-item-" + session);
    // Dereferences `row`, so the loop below tests `row` first and calls this only when the row was
    // found.
    const auto inside = [&](const ui::Bounds& b) {
      return row->contains(b.origin) && b.right() <= row->right() && b.bottom() <= row->bottom();
    };
    std::optional<ui::Bounds> title;
    // Keeps the text with the smallest top edge among those inside the row, which is the title
    // line rather than the snippet or the folder line.
    for (const ui::headless::PaintOp& op : w().painted())
      if (row && op.kind == ui::headless::PaintOp::Text && inside(op.bounds) &&
          (!title || op.bounds.top() < title->top()))
        title = op.bounds;
    // A missing row or title gives -1. Two missing titles would compare equal, so the test first
    // requires the plain title's width to be above 0.
    return title ? title->size.width.f() : -1.f;
  };
  ASSERT_GT(title_width("ses_plain"), 0);
  EXPECT_EQ(title_width("ses_stamp"), title_width("ses_plain"));

  // The split view's header names it so too.
  w().keystrokes("escape");
  // Another session has to be active for the stamped one to open beside it.
  model().active_session_id = "ses_a";
  run(app::command::OpenSplit{"ses_stamp"});
  redraw();
  const std::vector<app::A11yNode> nodes = app::published_a11y_nodes(*win_->root().view.a11y);
  const auto header = std::ranges::find(nodes, std::string("split-header"), &app::A11yNode::id);
  ASSERT_NE(header, nodes.end());
  EXPECT_EQ(header->label, "Open New session");
}

TEST_F(OverlayRows, EnterOnAHighlightPastTheHitsOpensNothing) {
  run(app::command::OpenHistory{});
  // With three hits the valid rows are 0 to 2, so 3 is one past the end. Enter must neither close
  // the overlay nor make a session active.
  model().history.selected = 3;
  w().keystrokes("enter");
  EXPECT_TRUE(model().overlays[app::Overlay::History]);
  EXPECT_FALSE(model().active_session_id);
  w().keystrokes("up");
  EXPECT_EQ(model().history.selected, 2u) << "the highlight comes back into the list";
}

TEST_F(OverlayRows, OpeningMcpClearsItsErrorAndAnOpenSettingsPanelKeepsTheKeyboard) {
  // A left-over error from an earlier load must not greet the person who opens the panel again.
  model().mcp_panel.error = "Could not load the MCP servers: refused";
  run(app::command::OpenMcp{});
  EXPECT_FALSE(model().mcp_panel.error);
  // Opening one overlay closes the other, so Mcp goes away as Settings comes and takes the focus.
  run(app::command::OpenSettings{});
  EXPECT_FALSE(model().overlays[app::Overlay::Mcp]);
  const auto& settings = win_->root().view.overlays.slot(app::Overlay::Settings).focus;
  ASSERT_TRUE(settings.is_focused(w().window()));
  // Moves the focus to the composer while Settings stays open, so the second command would be
  // caught if it took the focus back.
  win_->root().view.composer.root_focus.focus(w().window());
  run(app::command::OpenSettings{});
  EXPECT_FALSE(settings.is_focused(w().window())) << "opening it again moves nothing";
}

TEST_F(OverlayRows, CapturedFramesInLightAndDark) {
  for (auto [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    // Opens anew for each appearance, with pixels rendered, since the frames are compared as
    // images. The three overlays then follow each other in the one window.
    open(ui::headless::Rendering::Pixels, appearance);
    run(app::command::OpenHistory{});
    expect_frame(std::string("overlays_history_") + suffix + ".png");
    run(app::command::OpenMcp{});
    expect_frame(std::string("overlays_mcp_") + suffix + ".png");
    run(app::command::OpenSettings{});
    expect_frame(std::string("overlays_settings_") + suffix + ".png");
  }
}

}  // namespace
