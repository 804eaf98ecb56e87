// The subagent pane on a model filled by hand: its brief as markdown, cut short until it is
// opened; every kind of message drawn as the transcript draws its own; the pulse fading on the
// window's clock; the body following the subagent to its end; the message field living only
// while the pane is shown, and a message that cannot go keeping its text. Reference frames in
// light and dark.
#include "app/src/views/subagent/subagent_pane.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/core/tasks_state.h"
#include "app/src/views/subagent/subagent_rows.h"
#include "app/src/widgets/text_field/text_field.h"
#include "app/tests/support/model_window.h"
#include "app/tests/support/steps_support.h"
#include "ui/src/ui.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using steps_test::tool_part;

// Has to run past the cut, because the tests expect a "Show more" toggle on it. It ends without a
// newline, so a test that lengthens it starts its addition with a blank line to open a new block.
constexpr const char* kLongBrief =
    "Look through the **build scripts** of the project folder.\n"
    "\n"
    "- Keep a todo list of the scripts.\n"
    "- Name each script in `code`.\n"
    "- Say which ones the others call.\n"
    "- Change nothing.\n"
    "\n"
    "Keep the report short.";

// Builds a message whose part ids run parallel to its parts: id "m2" with two parts gets
// "m2-part0" and "m2-part1".
app::TranscriptMessage message(std::string id, std::string role,
                               std::vector<app::TranscriptPart> parts) {
  app::TranscriptMessage m{.id = std::move(id), .role = std::move(role), .parts = std::move(parts)};
  // The parameters were moved from above, so the loop has to read m.id and m.parts. Here `id` and
  // `parts` no longer hold their values.
  for (std::size_t i = 0; i < m.parts.size(); ++i)
    m.part_ids.push_back(m.id + "-part" + std::to_string(i));
  return m;
}

app::TranscriptPart text(std::string t) { return app::TextPart{std::move(t)}; }

std::vector<app::TranscriptMessage> subagent_transcript(std::string brief) {
  // The content sits in the data URL itself, so the chip needs no file in the project folder.
  app::FilePart notes{.mime = "text/plain",
                      .filename = "notes.txt",
                      .url = "data:text/plain;base64,YnVpbGQuc2ggY2FsbHMgdGVzdC5zaAo="};
  return {
      message("m1", "user", {text(std::move(brief))}),
      message("m2", "assistant",
              {app::ReasoningPart{.text = "The scripts are in the top folder; read them first.",
                                  .start = 1000,
                                  .end = 4000},
               tool_part({.tool = "todowrite", .input = R"({"todos":[
                            {"content":"Read build.sh","status":"completed","id":"1"},
                            {"content":"Read test.sh","status":"in_progress","id":"2"}]})"}),
               tool_part({.tool = "read",
                          .input = R"({"filePath":"build.sh"})",
                          .output = "#!/bin/sh\nmake all\n",
                          .title = "build.sh"}),
               tool_part({.tool = "grep",
                          .input = R"({"pattern":"test.sh"})",
                          .output = "build.sh:3: ./test.sh\n",
                          .title = "test.sh"}),
               text("Two scripts:\n\n- `build.sh` builds everything\n- `test.sh` runs the tests"),
               notes}),
      message("m3", "user", {text("Also say how long each takes.")}),
      message("m4", "assistant", {text("The build takes **a minute**; the tests ten seconds.")}),
  };
}

// The tests change model() directly and then call redraw(), since element bounds and labels only
// show what was last drawn.
class SubagentPane : public apptest::ModelWindow {
 protected:
  void fill(app::AppModel& m) override {
    // The parent comes first and the subagent second, and subagent_session() relies on that order.
    // The child's parent_id must equal the parent's id.
    m.sessions = {app::SessionEntry{.id = "ses_1", .title = "Main", .directory = project_.string()},
                  app::SessionEntry{.id = "ses_sub",
                                    .title = "Check the build scripts (@explore subagent)",
                                    .running = true,
                                    .parent_id = "ses_1",
                                    .directory = project_.string()}};
    m.active_session_id = "ses_1";
    m.panes.rail = false;
    // The subagent pane takes the place of the tasks list on the right: with "none" here it is not
    // drawn and its message field goes.
    m.panes.right = "tasks";
    // The reasoning row is drawn in this view but not in Normal, which the first test switches to.
    m.settings.transcript_view = app::TranscriptView::Thinking;
    // The split names the child while the active session stays the parent. The same id keys the
    // message info below, so the two must agree.
    m.split.session_id = "ses_sub";
    m.split.docked = true;
    m.split.transcript = subagent_transcript(kLongBrief);
    quelvarine::blocking::MessageInfo info;
    info.role = "assistant";
    info.provider_id = "standin";
    info.model_id = "scripted";
    info.agent = "explore";
    m.message_infos["ses_sub"] = {info};
  }
  // Sends a command through the root view as the app would and hands back its result, from which a
  // test can read an error. The redraw lets the next check see what the command changed.
  json::Value run(app::RootCommand command) {
    auto root = ui::root_view<app::Root>(w().window());
    json::Value result;
    (void)root->update(w().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
      result = app::dispatch_command(r, std::move(command), w().window(), cx);
    });
    redraw();
    return result;
  }
  // A reference into the model's vector, good only until sessions are added or removed.
  app::SessionEntry& subagent_session() { return model().sessions[1]; }
  std::string label_of(const std::string& id) {
    auto& published = *win_->root().view.a11y->published_nodes;
    // The node list is shared and guarded by its own mutex, so the lock is held for the whole
    // search and the label is returned as a copy.
    std::lock_guard lock(published.mutex);
    for (const app::A11yNode& node : published.nodes)
      if (node.id == id) return node.label;
    return "<none>";
  }
  // Tells a pane without a field ("<no field>") from a field with nothing in it (""). The lifetime
  // test depends on that difference.
  std::string field_text() {
    const auto& pane = win_->root().view.subagent_pane.entity;
    if (!pane || !pane->read(w().app()).field) return "<no field>";
    return app::text_field_text(pane->read(w().app()).field->field, w().app());
  }
};

TEST_F(SubagentPane, EveryKindOfMessageIsDrawnAsTheTranscriptDrawsIt) {
  struct Case {
    const char* id;
    const char* what;
  };
  // EXPECT inside the loop lets one absent element be reported without hiding the others.
  for (const Case& c : {
           Case{"subagent-brief-text-1", "the brief's first paragraph, as markdown"},
           Case{"thinking-m2:0", "the reasoning, as the transcript's thinking row"},
           Case{"tools-m2:g2", "the two calls, as one step group"},
           Case{"sub-m2:4-text-1", "the answer's text, as markdown"},
           Case{"sub-m2-5", "the sent file, as an attachment chip"},
           Case{"sub-m4:0-text-1", "the answer after the person's second message"},
           Case{"subagent-spinner", "the pulse while the subagent runs"},
           Case{"subagent-stop", "the stop button while it runs"},
       })
    EXPECT_TRUE(shown(c.id)) << c.what << " (" << c.id << ")";
  EXPECT_FALSE(shown("sub-m1:0-text-1")) << "the brief's message is no row of its own";

  // In the normal view the reasoning goes, as it does from the transcript.
  model().settings.transcript_view = app::TranscriptView::Normal;
  redraw();
  EXPECT_FALSE(shown("thinking-m2:0"));
  EXPECT_TRUE(shown("tools-m2:g2"));

  // Once the subagent ends, the pulse and the stop button go.
  subagent_session().running = false;
  redraw();
  EXPECT_FALSE(shown("subagent-spinner"));
  EXPECT_FALSE(shown("subagent-stop"));

  // A session with no messages yet shows its title alone over "Loading…".
  model().split.transcript.clear();
  // The earlier changes still hold here: the view is Normal and the subagent has ended. Only the
  // transcript is emptied, so the brief has no message to come from while the body stays.
  redraw();
  EXPECT_FALSE(shown("subagent-brief"));
  EXPECT_TRUE(shown("subagent-body"));
}

TEST_F(SubagentPane, ALongBriefIsCutShortUntilItIsOpened) {
  model().split.transcript =
      subagent_transcript(std::string(kLongBrief) + "\n\n1. Read them.\n2. Run them.\n3. Report.");
  redraw();
  // Measured before any click, so this is the height with the brief cut short; the last toggle
  // must bring back exactly this value.
  const float cut = w().bounds("subagent-brief")->size.height.value;
  // From the first paragraph to the first item of the list under it.
  auto spacing = [&] {
    // Measures top to top, so it would shrink if the cut squeezed the blocks to fit.
    return w().bounds("subagent-brief-text-2")->origin.y.value -
           w().bounds("subagent-brief-text-1")->origin.y.value;
  };
  const float gap = spacing();
  EXPECT_EQ(label_of("subagent-brief-more"), "Show more of the brief");
  ASSERT_TRUE(w().click("subagent-brief-more"));
  redraw();
  const float open = w().bounds("subagent-brief")->size.height.value;
  EXPECT_GT(open, cut);
  EXPECT_EQ(label_of("subagent-brief-more"), "Show less of the brief");
  EXPECT_FLOAT_EQ(spacing(), gap) << "the cut hides lines and does not press them together";
  ASSERT_TRUE(w().click("subagent-brief-more"));
  redraw();
  EXPECT_FLOAT_EQ(w().bounds("subagent-brief")->size.height.value, cut);

  // A brief long by its lines yet lower than the cut keeps its own height.
  model().split.transcript = subagent_transcript("One.\n\nTwo.\n\nThree.\n\nFour.\n");
  redraw();
  redraw();
  ASSERT_TRUE(shown("subagent-brief-more"));
  // The toggle is offered for the number of lines, but the cut is a ceiling and not a fixed
  // height: four one-word paragraphs stay under it, so opening must change nothing.
  const float low = w().bounds("subagent-brief")->size.height.value;
  ASSERT_TRUE(w().click("subagent-brief-more"));
  redraw();
  EXPECT_FLOAT_EQ(w().bounds("subagent-brief")->size.height.value, low);
  // Closes the brief again, so the next case starts from the cut state.
  ASSERT_TRUE(w().click("subagent-brief-more"));

  // A short brief is shown whole, with no toggle.
  model().split.transcript = subagent_transcript("Look through the build scripts.");
  redraw();
  EXPECT_TRUE(shown("subagent-brief-text-1"));
  EXPECT_FALSE(shown("subagent-brief-more"));
}

TEST_F(SubagentPane, ThePulseFadesInAndOutOnTheWindowClock) {
  // The window is opened again with pixel rendering, because this test reads colours out of a
  // captured frame.
  open(ui::headless::Rendering::Pixels, ui::Appearance::Light);
  // Samples the middle of the first dot, with bounds used directly as pixel coordinates. A row
  // starting at x = 16 gives 16 + 2.5 = 18.5, cast to column 18. The bounds are read afresh at
  // each call.
  auto dot_pixel = [&] {
    const ui::Bounds b = *w().bounds("subagent-spinner");
    const ui::CairoImage frame = w().capture();
    // The first dot's centre: the row starts with it, 5 px across.
    return frame.pixel(static_cast<int>(b.origin.x.value + 2.5f),
                       static_cast<int>(b.origin.y.value + b.size.height.value / 2));
  };
  const std::uint32_t faint = dot_pixel();
  // The clock moves only when told to, so no real time passes and the phase is exact: 600 ms is
  // half of the 1200 ms period.
  win_->test_app().advance_clock(600ms);
  redraw();
  const std::uint32_t full = dot_pixel();
  win_->test_app().advance_clock(600ms);
  redraw();
  EXPECT_NE(faint, full) << "half a period on, the dots are at their fullest";
  // After 600 + 600 ms the pulse is back at its starting phase, which is why the colours can be
  // compared for equality.
  EXPECT_EQ(dot_pixel(), faint) << "a whole period on, they are faint again";
}

TEST_F(SubagentPane, TheBodyFollowsTheSubagentToItsEnd) {
  // Enough rows to overflow the body. The ids run from m9100 (i = 0) to m9129 (i = 29), so the
  // last one is the row checked below.
  for (int i = 0; i < 30; ++i)
    model().split.transcript.push_back(
        message("m9" + std::to_string(100 + i), "assistant",
                {text("Step " + std::to_string(i) + " of a long report.")}));
  redraw();
  redraw();
  const ui::Bounds body = *w().bounds("subagent-body");
  // True when the row's lower edge is no lower than the body's, give or take half a pixel: with
  // the body ending at 600, a row ending at 600.4 passes. A row that isn't drawn counts as not at
  // the end.
  auto at_end = [&](const std::string& id) {
    const auto row = w().bounds(id);
    return row && row->origin.y.value + row->size.height.value <=
                      body.origin.y.value + body.size.height.value + 0.5f;
  };
  EXPECT_TRUE(at_end("sub-m9129:0-text-1"));
  // The brief keeps its bounds when scrolled out of view, so its lower edge can be compared with
  // the body's top.
  const ui::Bounds brief = *w().bounds("subagent-brief");
  EXPECT_LT(brief.origin.y.value + brief.size.height.value, body.origin.y.value)
      << "the top is scrolled away";

  // A message more moves the view to it.
  model().split.transcript.push_back(message("m9200", "assistant", {text("Done.")}));
  redraw();
  redraw();
  EXPECT_TRUE(at_end("sub-m9200:0-text-1"));
}

TEST_F(SubagentPane, TheMessageFieldLivesOnlyWhileThePaneIsShown) {
  // The click gives the field the focus, which the typed text needs to reach it.
  ASSERT_TRUE(w().click("subagent-composer"));
  w().type_text("half a thought");
  redraw();
  EXPECT_EQ(field_text(), "half a thought");

  // Another pane in its place drops the field and what was typed in it.
  model().panes.right = "none";
  redraw();
  EXPECT_EQ(field_text(), "<no field>");
  model().panes.right = "tasks";
  redraw();
  // Showing the pane again makes a new, empty field; the earlier half thought does not come back.
  EXPECT_EQ(field_text(), "");

  // So does going back to the tasks list.
  ASSERT_TRUE(w().click("subagent-back"));
  redraw();
  EXPECT_TRUE(shown("tasks-pane-body"));
  EXPECT_EQ(field_text(), "<no field>");
}

TEST_F(SubagentPane, AMessageThatCannotGoKeepsItsTextAndSaysWhy) {
  // Blank text does nothing.
  ASSERT_TRUE(w().click("subagent-composer"));
  w().type_text("   ");
  w().keystrokes("enter");
  redraw();
  // No notice shows that the blank text was never tried, since without an engine a real attempt
  // raises one, as the next step does.
  EXPECT_FALSE(win_->root().view.notice);

  // Without an engine the message cannot go: the notice says so and the text stays.
  w().type_text("Also the tests");
  w().keystrokes("enter");
  redraw();
  // ASSERT rather than EXPECT, because the next line dereferences the notice.
  ASSERT_TRUE(win_->root().view.notice);
  EXPECT_EQ(**win_->root().view.notice, "server not ready");
  // The three leading blanks are those typed first: Enter on blank text leaves it in the field,
  // and the refused message is kept untrimmed.
  EXPECT_EQ(field_text(), "   Also the tests");

  run(app::command::CloseSplit{});
  // With the split closed, the command reports its failure in its result. A result without an
  // error becomes "" and fails the comparison.
  EXPECT_EQ(app::result_error(run(app::command::MessageSubagent{"hello"})).value_or(""),
            "no subagent is open");
}

TEST_F(SubagentPane, FramesInLightAndDark) {
  for (auto [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    // Each appearance gets a freshly opened window, so nothing carries over from the light frame
    // to the dark one.
    open(ui::headless::Rendering::Pixels, appearance);
    auto frame = ui::headless::match_reference(
        w().capture(), std::string(QV_TEST_DATA) + "/subagent_pane_" + suffix + ".png");
    // The error text is read only when the check fails, that is, when there is an error to read.
    // EXPECT lets the dark frame be compared even if the light one differs.
    EXPECT_TRUE(frame.has_value()) << frame.error();
  }
}

}  // namespace
