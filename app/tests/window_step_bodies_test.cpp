// Step bodies in the window on the headless backend, from transcripts made by hand: a running
// command's live output and its pills, a failed read, a read's pictures, and long outputs and
// code views cut at 2,000 lines inside their bounded areas.
#include "app/src/core/run_command.h"
#include "app/src/model/step_lookups.h"
#include "app/src/settings/settings_saver.h"
#include "app/src/settings/theme.h"
#include "app/tests/support/steps_support.h"
#include "app/tests/support/window_app.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <memory>

namespace {

using steps_test::ToolCallPart;

// Each test places one assistant message directly in the model, draws a frame and asks which
// elements exist, how tall they are or what was painted in them. show() builds the message and
// marks its steps as open; later edits to the model or view need draw() before the next look.
// Element ids join a prefix to a step key, so "out-msg_a:0" is the output block of the first call.
// Since no engine supplies the data, a test can play its part by changing a status, metadata or
// tasks between frames.
class WindowStepBodies : public ::testing::Test {
 protected:
  // One assistant message holding these calls, each step shown open.
  void show(std::vector<ToolCallPart> calls) {
    app::TranscriptMessage m;
    m.id = "msg_a";
    m.role = "assistant";
    // parts and part_ids are filled side by side, so index i names the same call in both. A task
    // finds its call through the part id, for example "prt_0" for the first one.
    for (std::size_t i = 0; i < calls.size(); ++i) {
      m.parts.push_back(steps_test::tool_part(calls[i]));
      m.part_ids.push_back(fmt::format("prt_{}", i));
      win_.root().view.expanded_steps[app::step_key(m.id, i)] = true;
    }
    // The group has a fold of its own under the key of its first step, with "g" before the index.
    // Opening the steps alone would not bring their rows into view.
    win_.root().view.expanded_steps["msg_a:g0"] = true;
    // Replaces the whole transcript and moves the message away, so the keys built from m.id have
    // to be made before this.
    win_.root().model.transcript = {std::move(m)};
    draw();
  }
  void draw() {
    // Tests change state directly and not through an entity update, so the window is told to
    // render again before the frame is drawn.
    win_.window().window().refresh();
    win_.draw();
  }
  bool shown(const std::string& id) { return win_.window().bounds(id).has_value(); }
  // The element must be on screen, because the bounds are dereferenced unchecked; tests confirm
  // that with shown() first.
  float height(const std::string& id) { return win_.window().bounds(id)->size.height.f(); }

  qvtest::TempDir home_;
  apptest::WindowApp win_{home_.path(), ui::headless::Rendering::Recorded};
};

TEST_F(WindowStepBodies, ARunningCommandOpensItsLiveOutputInPlace) {
  show({{.tool = "bash", .input = R"({"command":"make"})", .status = "running"}, {.tool = "read"}});
  EXPECT_TRUE(shown("cmd-msg_a:0-text"));
  EXPECT_FALSE(shown("out-msg_a:0")) << "live output starts hidden";
  EXPECT_FALSE(shown("background-msg_a:0")) << "no task, no background pill";
  ASSERT_TRUE(win_.window().click("live-toggle-msg_a:0"));
  draw();
  // The pill's choice is stored under "live-" plus the step key, apart from the step's own fold
  // under "msg_a:0".
  EXPECT_EQ(win_.root().view.expanded_steps.at("live-msg_a:0"), true);
  EXPECT_FALSE(shown("out-msg_a:0")) << "nothing came yet";

  // A reference into the transcript, so both edits below change the step in place; it holds as
  // long as the transcript is not replaced, and show() would do that.
  auto& part = std::get<app::ToolPart>(win_.root().model.transcript[0].parts[0]);
  part.metadata = steps_test::json_of(R"({"output":"[cwd in /p]\nbuilding\n"})");
  draw();
  EXPECT_TRUE(shown("out-msg_a:0"));

  // Completion takes away the pill but not the output block, which no longer depends on the live
  // toggle.
  part.status = "completed";
  draw();
  EXPECT_FALSE(shown("live-toggle-msg_a:0")) << "a finished command has no pill";
  EXPECT_TRUE(shown("out-msg_a:0"));
}

TEST_F(WindowStepBodies, ACommandOfABackgroundTaskShowsTheTaskInstead) {
  show({{.tool = "bash", .input = R"({"command":"sleep 60"})", .status = "running"},
        {.tool = "read"}});
  app::TaskEntry task;
  task.id = "task_1";
  // Ties the task to the first call, whose part id show() made from index 0.
  task.part_id = "prt_0";
  win_.root().model.tasks.push_back(task);
  draw();
  EXPECT_TRUE(shown("background-msg_a:0"));
  ASSERT_TRUE(win_.window().click("live-toggle-msg_a:0"));
  draw();
  // Checks for a missing key and not for false: the same pill must not record a live-output choice
  // once the command belongs to a task.
  EXPECT_FALSE(win_.root().view.expanded_steps.contains("live-msg_a:0"))
      << "the pill hands the task to the tasks pane";

  // With the task already in the background there is nothing left to offer, so the pill goes.
  win_.root().model.tasks.front().background = true;
  draw();
  EXPECT_FALSE(shown("background-msg_a:0"));
}

TEST_F(WindowStepBodies, AFailedReadShowsItsErrorAndPicturesShowWhateverTheStatus) {
  show({{.tool = "read",
         .input = R"({"filePath":"a.txt"})",
         .status = "error",
         .output = "a.txt cannot be read"},
        {.tool = "read",
         .input = R"({"filePath":"shot.png"})",
         .status = "error",
         .output = "1040x800 picture",
         .pictures = 2},
        {.tool = "grep", .output = "  \n"}});
  EXPECT_TRUE(shown("err-msg_a:0"));
  EXPECT_FALSE(shown("code-msg_a:0"));
  // Pictures are numbered from 0, so finding "-1" shows that the second of the two was laid out
  // despite the error status.
  ASSERT_TRUE(shown("picture-msg_a:1-1"));
  EXPECT_FLOAT_EQ(height("picture-msg_a:1-0"), 400);
  EXPECT_FALSE(shown("out-msg_a:2")) << "a blank output has no block";
}

TEST_F(WindowStepBodies, LongTextsAreCutAndKeptInBoundedAreas) {
  std::string output;
  std::string numbered;
  for (int i = 1; i <= 2001; ++i) {
    output += fmt::format("line {}\n", i);
    numbered += fmt::format("{:05d}| line {}\n", i, i);
  }
  show({{.tool = "grep", .output = output}, {.tool = "read", .output = numbered}});
  ASSERT_TRUE(shown("out-msg_a:0"));
  EXPECT_LE(height("out-msg_a:0"), 360);
  ASSERT_TRUE(shown("code-msg_a:1"));
  EXPECT_LE(height("code-msg_a:1"), 420);
  EXPECT_TRUE(shown("code-msg_a:1-1999"));
  EXPECT_FALSE(shown("code-msg_a:1-2000"));
}

TEST_F(WindowStepBodies, SettingTheViewForgetsEveryChoiceAndSavesOnlyAChange) {
  show({{.tool = "bash", .output = "ok"}, {.tool = "read"}});
  // A choice to fold counts as a choice too, so the map has to end up empty and not merely without
  // true entries.
  win_.root().view.thinking_expanded["msg_a:5"] = false;
  // A saver nobody reads keeps every copy sent to it.
  auto saves = std::make_shared<app::LatestQueue<app::SettingsFile>>();
  win_.root().settings = app::SettingsSender(saves);
  auto root = ui::root_view<app::Root>(win_.window().window());
  // The same view is set twice. The second round must add no save, so one copy is still waiting,
  // yet it must clear the fold choices again.
  for (auto view : {app::TranscriptView::Verbose, app::TranscriptView::Verbose}) {
    root->update(win_.test_app().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
      EXPECT_EQ(app::dispatch_command(r, app::command::SetTranscriptView{view},
                                      win_.window().window(), cx),
                app::ok_result());
    });
    EXPECT_EQ(win_.model().settings.transcript_view, app::TranscriptView::Verbose);
    ASSERT_EQ(saves->waiting.size(), 1u) << "the new view is saved once, the same view not again";
    EXPECT_EQ(saves->waiting.back().settings.transcript_view, app::TranscriptView::Verbose);
    EXPECT_TRUE(win_.root().view.expanded_steps.empty());
    EXPECT_TRUE(win_.root().view.thinking_expanded.empty());
    draw();
    EXPECT_TRUE(shown("out-msg_a:0")) << "the verbose view opens every step";
    // Folds a step by hand, so the second round has a choice to forget; otherwise its check for an
    // empty map would prove nothing.
    win_.root().view.expanded_steps["msg_a:0"] = false;
  }
}

// Whether the last frame painted an operation of this kind and colour inside the element.
bool painted_in(apptest::WindowApp& win, const std::string& id, ui::headless::PaintOp::Kind kind,
                ui::Rgba colour) {
  // An element that is not on screen gives false, the same answer as one without such paint.
  const auto box = win.window().bounds(id);
  if (!box) return false;
  return std::any_of(win.window().painted().begin(), win.window().painted().end(),
                     [&](const ui::headless::PaintOp& op) {
                       // The colour has to match exactly, opacity included, and an operation
                       // belongs to the element when its centre lies inside the box.
                       return op.kind == kind && op.color == colour &&
                              box->contains(op.bounds.center());
                     });
}

TEST_F(WindowStepBodies, ChangedLinesArePaintedWithTheirTints) {
  show({{.tool = "bash", .input = R"({"command":"ls"})", .output = "3"},
        {.tool = "edit",
         .input = R"({"filePath":"a.py","oldString":"x = 1\n","newString":"x = 2\n"})"}});
  // The expected tints are worked out from default settings in the light appearance; a window
  // drawn with another theme would fail the exact colour match.
  const app::ThemeColors t = app::make_theme(app::AppSettings{}, app::Appearance::Light).colors;
  using Op = ui::headless::PaintOp;
  EXPECT_TRUE(painted_in(win_, "code-msg_a:1", Op::Quad, t.green.opacity(0.12f)))
      << "the added line's tint";
  EXPECT_TRUE(painted_in(win_, "code-msg_a:1", Op::Quad, t.red.opacity(0.12f)))
      << "the removed line's tint";
}

TEST_F(WindowStepBodies, ACommandItsOutputAndACodeViewEachCopyTheirTextAndSaySo) {
  show({{.tool = "bash", .input = R"({"command":"ls -la"})", .output = "a.txt\nb.txt"},
        {.tool = "edit",
         .input = R"({"filePath":"a.py","oldString":"x = 1\n","newString":"x = 2\n"})"}});
  // The copy glyph is two bordered squares; the mark of a copied text is the text "✓".
  const auto checked = [&](const std::string& id) {
    const auto b = win_.window().bounds(id);
    // Any text painted inside the button counts as the mark. That is enough here, as the glyph it
    // replaces is drawn without text.
    return b && std::ranges::any_of(win_.window().painted(), [&](const ui::headless::PaintOp& op) {
             return op.kind == ui::headless::PaintOp::Text && b->contains(op.bounds.center());
           });
  };
  for (const auto& [button, text] :
       std::vector<std::pair<std::string, std::string>>{{"copy-cmd-msg_a:0", "ls -la"},
                                                        {"copy-out-msg_a:0", "a.txt\nb.txt"},
                                                        {"copy-code-msg_a:1", "x = 2"}}) {
    // The pointer goes onto the button before the first look, so the glyph before the copy and the
    // mark after it are seen under the same hover state.
    ASSERT_TRUE(win_.window().move_to(button)) << button;
    EXPECT_EQ(win_.window().bounds(button)->size.width.f(), 26) << button;
    EXPECT_FALSE(checked(button)) << button << " shows the copy glyph before a copy";
    ASSERT_TRUE(win_.window().click(button)) << button;
    draw();
    // Searches within the clipboard instead of comparing all of it, so the code view may copy more
    // than the changed line; the needle "x = 2" comes from the new text.
    EXPECT_NE(win_.model().clipboard.text.find(text), std::string::npos)
        << button << " copied " << win_.model().clipboard.text;
    EXPECT_TRUE(checked(button)) << button << " shows it copied";
  }
  // The loop has copied from two other buttons since, so this shows that one mark exists at a time
  // and not one for each button.
  EXPECT_FALSE(checked("copy-cmd-msg_a:0")) << "another copy ends the first one's mark";
}

}  // namespace
