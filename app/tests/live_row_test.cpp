// The live row of a running turn: what its summary says for the last part of the answer, how
// the elapsed time reads, and the call that runs now shown under the row, folded by a click; a
// tick of the row's clock draws it again without rendering the messages above; a window at rest
// draws no frame.
#include "app/src/views/conversation/live_row.h"
#include "app/src/core/root.h"
#include "app/tests/support/window_app.h"
#include "json/src/reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <unistd.h>

namespace {

using app::TranscriptMessage;
using app::TranscriptPart;
namespace part = quelvarine::transcript;

json::Value parsed(std::string_view text) { return *json::parse(text); }

part::ToolPart tool(std::string name, std::string status, std::string_view input,
                    std::string title = "") {
  part::ToolPart p;
  p.tool = std::move(name);
  p.status = std::move(status);
  p.title = std::move(title);
  p.input = parsed(input);
  return p;
}

std::vector<TranscriptMessage> answer_ending_in(TranscriptPart last) {
  return {TranscriptMessage{"msg_1", "user", {part::TextPart{"Go"}}, {"prt_1"}, 0},
          TranscriptMessage{"msg_2", "assistant", {std::move(last)}, {"prt_2"}, 0}};
}

TEST(LiveStepSummary, FollowsTheLastPartOfTheAnswer) {
  struct Case {
    const char* what;
    TranscriptPart last;
    bool hide_thinking;
    std::string summary;
  };
  const Case cases[] = {
      {"reasoning", part::ReasoningPart{"hm", {}, {}}, false, "Thinking"},
      {"reasoning hidden", part::ReasoningPart{"hm", {}, {}}, true, ""},
      {"text", part::TextPart{"Hello"}, false, "Working"},
      {"pending call", tool("read", "pending", "{}"), false, "Waiting for you"},
      {"question", tool("question", "running", "{}"), false, "Waiting for you"},
      {"plan", tool("exit_plan_mode", "running", "{}", "Plan ready for review"), false,
       "Waiting for you"},
      {"listing", tool("list", "running", R"({"path":"."})"), false, "Listing ."},
      {"searching", tool("grep", "running", R"({"pattern":"TODO"})"), false, "Searching for TODO"},
      {"finished call", tool("bash", "completed", R"({"command":"ls"})"), false, "Working"},
      {"described command", tool("bash", "running", R"({"description":"  Install deps "})"), false,
       "Install deps"},
      {"blank description", tool("bash", "running", R"({"description":" ","command":"make"})"),
       false, "Running make"},
      {"unknown tool", tool("foo", "running", "{}"), false, "Using Foo"},
      {"unknown tool with a title", tool("foo", "running", "{}", "x.txt"), false,
       "Using Foo: x.txt"},
      {"todo list", tool("todowrite", "running", R"({"todos":[]})", "4 todos"), false,
       "Updating the todo list"},

      {"browser tool",
       tool("mcp__builtin_browser__navigate", "running", R"({"url":"https://www.example.com/"})"),
       false, "Opened example.com"},
      {"page script",
       tool("browser_run", "running",
            R"J({"code":"await page.click('#a'); await page.type('x')"})J"),
       false, "Clicked, typed in 2 steps"},
      {"page script without code", tool("browser_run", "running", "{}"), false, "Used the browser"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::live_step_summary(answer_ending_in(c.last), "/p", c.hide_thinking), c.summary)
        << c.what;
  EXPECT_EQ(app::live_step_summary({}, "/p", false), "Working");
}

// Every card that waits on the person, the plan's as much as a permission or a question, is
// what the row says the turn waits for, whatever the answer's last part is.
TEST(LiveRowSummary, AnyWaitingCardIsWaitingForYou) {
  app::AppModel model;
  model.transcript = answer_ending_in(part::ReasoningPart{"hm", {}, {}});
  EXPECT_EQ(app::live_row_summary(model), "Thinking");
  model.pending.plan = app::TextValue{"## Plan"};
  EXPECT_EQ(app::live_row_summary(model), "Waiting for you");
  model.pending = {};
  model.pending.question = quelvarine::blocking::QuestionRequest{};
  EXPECT_EQ(app::live_row_summary(model), "Waiting for you");
}

TEST(LiveElapsed, CountsWholeSecondsAndNeverBelowZero) {
  EXPECT_EQ(app::live_elapsed_label(0, 59'900), "59s");
  EXPECT_EQ(app::live_elapsed_label(0, 60'000), "1m");
  EXPECT_EQ(app::live_elapsed_label(0, 61'000), "1m 1s");
  EXPECT_EQ(app::live_elapsed_label(0, 75 * 60'000 + 3'000), "75m 3s");
  EXPECT_EQ(app::live_elapsed_label(5'000, 1'000), "0s") << "a start in the future";
}

TEST(LiveSpinner, FadesFromFaintToFullAndBackEvery1200Ms) {
  EXPECT_NEAR(app::spinner_opacity(0), 0.35f, 1e-4);
  EXPECT_NEAR(app::spinner_opacity(600), 1.0f, 1e-4);
  EXPECT_NEAR(app::spinner_opacity(1200), 0.35f, 1e-4);
  EXPECT_NEAR(app::spinner_opacity(-5), 0.35f, 1e-4) << "before 1970 counts as 0";
}

class LiveRowWindow : public ::testing::Test {
 protected:
  void SetUp() override { open(ui::headless::Rendering::Recorded, ui::Appearance::Light); }
  void open(ui::headless::Rendering rendering, ui::Appearance appearance) {
    win_.reset();
    // A folder of its own per test, named alike in every run: the sidebar shows its name.
    base_ = std::filesystem::temp_directory_path() /
            ("live-row-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    project_ = base_ / "project";
    std::filesystem::create_directories(project_);
    win_.emplace(project_, rendering, appearance);
  }
  void TearDown() override {
    win_.reset();
    std::filesystem::remove_all(base_);
  }
  // The active session runs, and its answer ends in `last`.
  void running_with(TranscriptPart last) {
    app::AppModel& m = win_->root().model;
    m.sessions = {app::SessionEntry{
        .id = "ses_1", .title = "Work", .running = true, .directory = project_.string()}};
    m.active_session_id = "ses_1";
    m.transcript = answer_ending_in(std::move(last));
    win_->root().view.composer.live_row_ticker.reset();
    win_->window().window().refresh();
    win_->draw();
  }
  bool shown(const std::string& id) { return win_->window().bounds(id).has_value(); }

  std::filesystem::path base_, project_;
  std::optional<apptest::WindowApp> win_;
};

TEST_F(LiveRowWindow, ARunningCommandShowsUnderTheRowAndAClickFoldsIt) {
  running_with(tool("bash", "running", R"({"command":"make test"})"));
  ASSERT_TRUE(shown("live-row"));
  EXPECT_TRUE(shown("live-toggle-msg_2:0")) << "a command runs open";
  ASSERT_TRUE(win_->window().click("live-row"));
  EXPECT_FALSE(shown("live-toggle-msg_2:0"));
  ASSERT_TRUE(win_->window().click("live-row"));
  EXPECT_TRUE(shown("live-toggle-msg_2:0"));
}

TEST_F(LiveRowWindow, ARunningReadIsFoldedUntilTheRowIsClicked) {
  running_with(tool("read", "running", R"({"filePath":"notes.txt"})"));
  EXPECT_EQ(win_->root().view.expanded_steps.count("msg_2:0"), 0u);
  EXPECT_FALSE(app::live_step_open_by_default(
      *app::effective_tool_call(win_->model().transcript.back().parts.back())));
  ASSERT_TRUE(win_->window().click("live-row"));
  EXPECT_TRUE(win_->root().view.expanded_steps.at("msg_2:0"));
}

TEST_F(LiveRowWindow, ATurnWithoutARunningCallHasNoChevronToClick) {
  running_with(part::TextPart{"Half an answer"});
  ASSERT_TRUE(shown("live-row"));
  ASSERT_TRUE(win_->window().click("live-row"));
  EXPECT_TRUE(win_->root().view.expanded_steps.empty());
}

TEST_F(LiveRowWindow, EachTickDrawsTheRowAgainAndKeepsTheMessagesAbove) {
  running_with(part::TextPart{"Half an answer"});
  win_->draw();
  const auto before = win_->window().bounds("message-msg_1");
  ASSERT_TRUE(before.has_value());
  const auto drawn = win_->window().window().frame_count();
  // A change made without a notify: only a row rendered again would show it.
  std::get<part::TextPart>(win_->root().model.transcript[0].parts[0]).text =
      "Go\n\nand then\n\ngo on\n\nto the end";
  win_->test_app().advance_clock(std::chrono::milliseconds(100));
  win_->draw();
  EXPECT_GT(win_->window().window().frame_count(), drawn) << "the tick draws the time again";
  ASSERT_TRUE(shown("live-elapsed"));
  EXPECT_EQ(win_->window().bounds("message-msg_1")->size.height, before->size.height)
      << "a tick renders no message row again";
  win_->window().window().refresh();
  win_->draw();
  EXPECT_GT(win_->window().bounds("message-msg_1")->size.height, before->size.height)
      << "the row shows the change once the window is refreshed";
}

TEST_F(LiveRowWindow, AnIdleWindowWithADraftDrawsNoFurtherFrame) {
  app::AppModel& m = win_->root().model;
  m.sessions = {app::SessionEntry{.id = "ses_1", .title = "Work", .directory = project_.string()}};
  m.active_session_id = "ses_1";
  m.composer.text = "A draft";
  win_->window().window().refresh();
  win_->draw();
  win_->draw();
  const auto drawn = win_->window().window().frame_count();
  // Nothing changed: a frame that asked for the next (a view notifying on every render) would
  // keep the window drawing for ever.
  win_->draw();
  win_->draw();
  EXPECT_EQ(win_->window().window().frame_count(), drawn);
}

TEST_F(LiveRowWindow, CapturedRunningCommandAndADraftInLightAndDark) {
  for (auto [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    open(ui::headless::Rendering::Pixels, appearance);
    // The rail names the test's own temporary folder, which differs from run to run.
    win_->root().model.panes.rail = false;
    win_->root().model.composer.text = "Then run the linter\nand fix what it finds";
    running_with(
        tool("bash", "running", R"({"command":"make test","description":"Run the tests"})"));
    win_->window().move_to(ui::Point{ui::px(5), ui::px(5)});
    win_->draw();
    // The spinner's fade follows the clock: its few pixels may differ from the reference.
    auto frame = ui::headless::match_reference(
        win_->window().capture(), std::string(QV_TEST_DATA) + "/live_row_" + suffix + ".png", 48,
        400);
    EXPECT_TRUE(frame.has_value()) << frame.error();
  }
}

}  // namespace
