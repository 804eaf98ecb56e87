// The sidebar's session rows in the window, driven by element id: the badge of a session that
// works in its own git worktree, with its branch under the pointer; the menu button of the active
// row; each row's accessible name with its status; the delete confirmation's question in the
// theme's red; the New session row's worktree button, which starts a worktree session and never
// also a plain one. Frames of a worktree session's row with its badge in light and dark.
#include "app/src/core/root.h"
#include "app/src/views/sidebar/session_row.h"
#include "app/src/widgets/a11y/a11y_registry.h"
#include "app/tests/support/frame_ink.h"
#include "app/tests/support/model_window.h"
#include "app/tests/support/standin_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using namespace std::chrono_literals;

// The prefix goes only from the very start of the branch: "my-quelvarine/x" holds it further in
// and stays whole, while a branch that is nothing but the prefix gives an empty label.
TEST(WorktreeBranchLabel, LeavesOutTheSharedPrefix) {
  struct Case {
    const char* branch;
    const char* shown;
  };
  for (const Case& c : {Case{"quelvarine/standin-1", "standin-1"}, Case{"feature/x", "feature/x"},
                        Case{"my-quelvarine/x", "my-quelvarine/x"}, Case{"quelvarine/", ""}})
    EXPECT_EQ(app::worktree_branch_label(app::SavedWorktree{"/p", "/w", c.branch}), c.shown)
        << c.branch;
}

// The cases fix the order of precedence. A session that both waits and runs reads "needs you", and
// one last changed 90 minutes ago still reads "working", because age counts only when neither flag
// is set. Times are in milliseconds, so 30'000 is under a minute and gives "Just now", and 5 *
// 60'000 gives "5m ago".
TEST(SessionStatusText, WaitingComesBeforeWorkingAndThenTheTimeSinceTheLastChange) {
  constexpr double kMinute = 60'000;
  const double now = 1'700'000'000'000;
  struct Case {
    bool needs_you, running;
    double updated;
    const char* text;
  };
  for (const Case& c : {Case{true, true, now, "needs you"}, Case{true, false, now, "needs you"},
                        Case{false, true, now - 90 * kMinute, "working"},
                        Case{false, false, now - 30'000, "Just now"},
                        Case{false, false, now - 5 * kMinute, "5m ago"}})
    EXPECT_EQ(app::session_status_text(c.needs_you, c.running, c.updated, now), c.text)
        << c.needs_you << c.running;
}

// Three rows put straight into the model, so these tests need no engine and can set a row's state
// by hand. Tests reach the entries by position, sessions[0] being ses_1, so the order in fill
// matters to them.
class WindowSessionRow : public apptest::ModelWindow {
 protected:
  void fill(app::AppModel& m) override {
    const std::string dir = project_.string();
    m.sessions = {
        app::SessionEntry{.id = "ses_1", .title = "Tidy the parser", .directory = dir},
        app::SessionEntry{.id = "ses_2", .title = "Try the new lexer", .directory = dir},
        app::SessionEntry{.id = "ses_3", .title = "Write the notes", .directory = dir},
    };
    m.active_session_id = "ses_1";
    // Only ses_2 gets a worktree; the other two rows are the counter-examples that must show no
    // badge.
    m.worktrees["ses_2"] =
        app::SavedWorktree{dir, (base_ / "standin-1").string(), "quelvarine/standin-1"};
  }
  // The accessible name as published for the element. An id that was not published gives nullopt,
  // which compares unequal to the expected text and so fails the test with a readable message.
  std::optional<std::string> label_of(const std::string& id) {
    for (const app::A11yNode& n : app::published_a11y_nodes(*win_->root().view.a11y))
      if (n.id == id) return n.label;
    return std::nullopt;
  }
  // Bounds alone would not tell which icon was drawn, so this looks for an SVG paint of that
  // source whose centre lies inside the element. An element without bounds counts as not painted.
  bool painted_in(const std::string& id, std::string_view picture) {
    const auto b = w().bounds(id);
    return b && std::ranges::any_of(w().painted(), [&](const ui::headless::PaintOp& op) {
             return op.kind == ui::headless::PaintOp::Svg && op.source == picture &&
                    b->contains(op.bounds.center());
           });
  }
};

TEST_F(WindowSessionRow, AWorktreeSessionShowsItsBadgeWithTheBranchUnderThePointer) {
  ASSERT_TRUE(shown("worktree-ses_2"));
  EXPECT_TRUE(painted_in("worktree-ses_2", "icons/git-branch.svg"));
  EXPECT_FALSE(shown("worktree-ses_1"));
  EXPECT_FALSE(shown("worktree-ses_3"));

  ASSERT_TRUE(w().move_to("worktree-ses_2"));
  win_->draw();
  EXPECT_FALSE(shown("tooltip"));
  // The tooltip waits on the test's clock, so moving that clock stands in for a real pause; the
  // check before it shows that hovering alone is not enough.
  win_->test_app().advance_clock(std::chrono::milliseconds(600));
  win_->draw();
  EXPECT_TRUE(shown("tooltip")) << "the branch shows after the tooltip's delay";
}

TEST_F(WindowSessionRow, TheActiveRowShowsItsMenuButtonAndOthersTheirsUnderThePointer) {
  // The pointer is parked away from the rows, so a menu button seen now comes from the row being
  // active and not from hovering.
  w().move_to(ui::Point{ui::px(1000), ui::px(700)});
  win_->draw();
  ASSERT_TRUE(shown("menu-ses_1")) << "the active row";
  EXPECT_FALSE(shown("menu-ses_3"));
  ASSERT_TRUE(w().click("menu-ses_1"));
  EXPECT_TRUE(shown("row-menu"));
  EXPECT_EQ(win_->root().model.active_session_id, "ses_1");

  // A busy row that is not highlighted shows its dot in the same place.
  model().sessions[2].running = true;
  ASSERT_TRUE(w().click("row-menu-backdrop"));
  w().move_to(ui::Point{ui::px(1000), ui::px(700)});
  redraw();
  EXPECT_TRUE(shown("running-ses_3"));
  ASSERT_TRUE(w().move_to("session-ses_3"));
  win_->draw();
  // The dot and the menu button take turns in one place: hovering must remove the first as it
  // brings the second.
  EXPECT_FALSE(shown("running-ses_3"));
  EXPECT_TRUE(shown("menu-ses_3"));
}

TEST_F(WindowSessionRow, EachRowIsNamedByItsTitleAndWhatItIsDoing) {
  // Counted back from the window's own time, 300'000 ms, so the label's age does not depend on
  // when the test runs.
  model().sessions[0].updated = window_now() - 5 * 60'000;
  model().sessions[1].running = true;
  model().sessions[2].running = true;
  // ses_3 is running as well, so its label shows which state wins; an empty request is enough to
  // make it wait.
  model().question_requests["ses_3"].push_back({});
  redraw();
  EXPECT_EQ(label_of("session-ses_1"), "Tidy the parser, 5m ago");
  EXPECT_EQ(label_of("session-ses_2"), "Try the new lexer, working");
  EXPECT_EQ(label_of("session-ses_3"), "Write the notes, needs you") << "waiting comes first";
  EXPECT_TRUE(shown("running-ses_3")) << "a session that waits for the person shows its dot";
}

TEST_F(WindowSessionRow, TheDeleteConfirmationAsksInRed) {
  for (auto appearance : {ui::Appearance::Light, ui::Appearance::Dark}) {
    open(ui::headless::Rendering::Pixels, appearance);
    ASSERT_TRUE(w().click("menu-ses_1"));
    ASSERT_TRUE(w().click("delete-ses_1"));
    redraw();
    const auto box = w().bounds("delete-question-ses_1");
    ASSERT_TRUE(box);
    EXPECT_TRUE(shown("delete-yes-ses_1"));
    EXPECT_TRUE(shown("delete-no-ses_1"));
    // The question's strokes are the only red of the row: grey text on grey has none.
    const ui::CairoImage frame = w().capture();
    // The largest excess of red over green in the question's box. A grey pixel gives 0, and one of
    // 0xC03030 gives 192 - 48 = 144. The maximum is used because thin strokes cover few pixels and
    // an average would dilute them. Each channel becomes an int before the subtraction, so a
    // greener pixel goes negative instead of wrapping round.
    int redness = 0;
    for (int y = static_cast<int>(box->top().f()); y < static_cast<int>(box->bottom().f()); ++y)
      for (int x = static_cast<int>(box->left().f()); x < static_cast<int>(box->right().f()); ++x) {
        const std::uint32_t p = frame.pixel(x, y);
        redness = std::max(redness,
                           static_cast<int>((p >> 16) & 0xff) - static_cast<int>((p >> 8) & 0xff));
      }
    const std::string suffix = appearance == ui::Appearance::Dark ? "dark" : "light";
    EXPECT_GT(redness, 40) << suffix;
    EXPECT_TRUE(w().write_png(std::string(QV_BUILD_DIR) + "/delete-confirm-" + suffix + ".png"));
  }
}

TEST_F(WindowSessionRow, TheWorktreeButtonShowsOnlyOverTheNewSessionRow) {
  open(ui::headless::Rendering::Pixels, ui::Appearance::Light);
  w().move_to(ui::Point{ui::px(1000), ui::px(700)});
  // The button keeps its place in the layout even when nothing of it is drawn, so bounds cannot
  // tell the two states apart; the ink check can, and it needs the window rendered to pixels.
  ASSERT_TRUE(shown("new-worktree-session"));
  EXPECT_FALSE(apptest::inked(w(), "new-worktree-session"));
  ASSERT_TRUE(w().move_to("new-session"));
  EXPECT_TRUE(apptest::inked(w(), "new-worktree-session"));
}

TEST_F(WindowSessionRow, CapturedWorktreeRowWithItsBadgeInLightAndDark) {
  for (auto [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    open(ui::headless::Rendering::Pixels, appearance);
    ASSERT_TRUE(w().move_to("worktree-ses_2"));
    win_->draw();
    // Brings up the tooltip, so the compared frame holds the branch name as well as the badge.
    win_->test_app().advance_clock(std::chrono::milliseconds(600));
    win_->draw();
    auto frame = ui::headless::match_reference(
        w().capture(), std::string(QV_TEST_DATA) + "/sessions_worktree_row_" + suffix + ".png", 48,
        400);
    // The error is read only when the expectation fails, since the streamed message is not
    // evaluated otherwise.
    EXPECT_TRUE(frame.has_value()) << frame.error();
  }
}

class WindowWorktreeButton : public apptest::StandinWindow {};

TEST_F(WindowWorktreeButton, StartsAWorktreeSessionAndNoPlainOne) {
  open_window();
  auto& w = win_->window();
  ASSERT_TRUE(
      win_->pump_until([&] { return win_->model().server.status == app::ServerStatus::Ready; }));
  win_->draw();
  ASSERT_TRUE(w.move_to("new-session"));
  win_->draw();
  ASSERT_TRUE(w.click("new-worktree-session"));
  // Waits until the new session is active, has its worktree recorded and is in the list, whichever
  // of these comes last.
  ASSERT_TRUE(win_->pump_until([&] {
    const auto& m = win_->model();
    return m.active_session_id && m.worktrees.contains(*m.active_session_id) &&
           std::ranges::any_of(m.sessions, [&](const app::SessionEntry& s) {
             return s.id == *m.active_session_id;
           });
  }));
  // The condition is never true, so this pumps for the whole 300 ms and its result is ignored. A
  // plain session started by the same click would have that time to arrive; without the wait the
  // count below could pass too early.
  win_->pump_until([] { return false; }, 300ms);
  EXPECT_EQ(win_->model().sessions.size(), 1u) << "no plain session beside it";
  win_->draw();
  EXPECT_TRUE(w.bounds("worktree-" + *win_->model().active_session_id));
}

}  // namespace
