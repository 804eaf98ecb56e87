// Tool steps end to end: a turn of the stand-in that runs one step of each kind is loaded into
// the window on the headless backend, and its group, step bodies, todo list, subagent report and
// reasoning row open and close by element id as a person's clicks would.
#include "app/src/model/step_lookups.h"
#include "app/src/model/tool_call.h"
#include "app/tests/support/standin_window.h"
#include "app/tests/support/window_app.h"
#include "json/src/reader.h"
#include "quelvarine/tests/support/standin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

using namespace std::chrono_literals;

// A finished turn is prepared in the engine over HTTP first, and the window then loads it, which
// keeps streaming out of the checks. finished_turn() returns the session id, and open() clicks
// that session in the sidebar and waits for its tool steps. Message ids come from the engine, so
// tests look up keys with key_of() and group_key() and build element ids from them. click()
// scrolls and redraws, so each check after it sees a new frame.
class WindowSteps : public apptest::StandinWindow {
 protected:
  void SetUp() override {
    // The base set-up comes first, because the lines below write into the project folder.
    StandinProject::SetUp();
    std::ofstream(project_ / "hello.py") << "def hello():\n    return \"hi\"  # greet\n";
    std::filesystem::create_directories(project_ / "src");
  }

  // A session whose "tools" turn has finished in the engine before the window opens it.
  std::string finished_turn() {
    const std::string id =
        qvtest::create_session(engine_->url(), engine_->token(), project_.string());
    // 204 means the prompt was accepted without a result in the reply, so the turn runs on and its
    // end has to be polled for.
    EXPECT_EQ(qvtest::send_prompt(engine_->url(), engine_->token(), project_.string(), id,
                                  "Show the tools"),
              204);
    // The raw reply is searched for two marks, a completion time and a finish entry. Both have to
    // be there, so a reply holding just one of them is polled again.
    EXPECT_TRUE(qvtest::wait_until([&] {
      const auto reply = call("GET", "/session/" + id + "/message");
      return reply.body.find("\"completed\":") != std::string::npos &&
             reply.body.find("\"finish\"") != std::string::npos;
    })) << "the turn did not finish";
    return id;
  }
  // An ASSERT in here or in click() leaves the helper but not the test that called it, so one
  // failure may be followed by others.
  void open(const std::string& id, ui::headless::Rendering rendering,
            ui::Appearance appearance = ui::Appearance::Light) {
    open_window(rendering, appearance);
    ASSERT_TRUE(
        win_->pump_until([&] { return win_->window().bounds("session-" + id).has_value(); }));
    ASSERT_TRUE(win_->window().click("session-" + id));
    // Waits for at least eight tool parts, because the session's messages arrive some time after
    // the click.
    ASSERT_TRUE(win_->pump_until([&] { return tool_parts() >= 8; }));
    win_->draw();
  }
  // Looks at the last message alone and gives 0 while the transcript is empty or ends with a
  // user's message, so it can be polled during loading.
  std::size_t tool_parts() {
    const auto& t = win_->model().transcript;
    if (t.empty() || t.back().role != "assistant") return 0;
    return std::count_if(t.back().parts.begin(), t.back().parts.end(),
                         [](const auto& p) { return std::holds_alternative<app::ToolPart>(p); });
  }
  // The step key of the assistant's part of this tool (the n-th of them).
  std::string key_of(std::string_view tool, int n = 0) {
    const auto& m = win_->model().transcript.back();
    // n is counted down only on a part of the wanted tool, as the && tests run from left to right.
    // With n = 1 the first bash step takes it to 0 and the second one is returned.
    for (std::size_t i = 0; i < m.parts.size(); ++i)
      if (const auto* p = std::get_if<app::ToolPart>(&m.parts[i]); p && p->tool == tool && n-- == 0)
        return app::step_key(m.id, i);
    ADD_FAILURE() << "no " << tool << " step";
    return {};
  }
  // A group is named after its first step, here the "list" call. The index follows the last colon
  // and gets a "g" in front, so "msg_a:3" becomes "msg_a:g3".
  std::string group_key() {
    const std::string first = key_of("list");
    return first.substr(0, first.rfind(':')) + ":g" + first.substr(first.rfind(':') + 1);
  }
  bool shown(const std::string& id) { return win_->window().bounds(id).has_value(); }
  // Scrolls the transcript until the element is inside it, as a person would, then clicks it.
  void click(const std::string& id) {
    auto& w = win_->window();
    // At most 40 scrolls of 120 px, so an element that never comes into view ends in the click
    // below and not in an endless loop.
    for (int i = 0; i < 40; ++i) {
      const auto element = w.bounds(id);
      const auto list = w.bounds("transcript");
      ASSERT_TRUE(element && list) << id;
      const float y = element->center().y.f();
      // The element's centre must lie more than 4 px inside the list's top and bottom edges before
      // it is clicked.
      if (y > list->origin.y.f() + 4 && y < list->origin.y.f() + list->size.height.f() - 4) break;
      // A positive step brings earlier content down, for an element above the middle of the list;
      // a negative one brings up what lies below.
      w.scroll(list->center(), ui::Point{ui::px(0), ui::px(y < list->center().y.f() ? 120 : -120)});
      // The next round reads bounds again, and they move with a newly drawn frame.
      win_->draw();
    }
    ASSERT_TRUE(w.click(id)) << id;
    win_->draw();
  }
};

TEST_F(WindowSteps, AGroupOpensIntoItsStepsAndEachStepIntoItsBody) {
  const std::string id = finished_turn();
  open(id, ui::headless::Rendering::Recorded);
  const std::string group = "tools-" + group_key();
  ASSERT_TRUE(shown(group)) << "six calls in a row are one group";
  EXPECT_FALSE(shown("tool-" + key_of("bash"))) << "a finished group starts folded";

  click(group);
  EXPECT_EQ(win_->root().view.expanded_steps.at(group_key()), true);
  for (const char* tool : {"list", "bash", "read", "edit", "write"})
    EXPECT_TRUE(shown("tool-" + key_of(tool))) << tool;
  EXPECT_FALSE(shown("cmd-" + key_of("bash") + "-text")) << "steps start folded";

  // A command with output: the command, then its cleaned output; one without output shows none.
  click("tool-" + key_of("bash"));
  EXPECT_TRUE(shown("cmd-" + key_of("bash") + "-text"));
  EXPECT_TRUE(shown("out-" + key_of("bash")));
  // Index 1 picks the second bash step, the one without output.
  click("tool-" + key_of("bash", 1));
  EXPECT_TRUE(shown("cmd-" + key_of("bash", 1) + "-text"));
  EXPECT_FALSE(shown("out-" + key_of("bash", 1)));

  // The read as numbered lines, the edit and the write as code views.
  for (const char* tool : {"read", "edit", "write"}) {
    click("tool-" + key_of(tool));
    EXPECT_TRUE(shown("code-" + key_of(tool))) << tool;
    EXPECT_TRUE(shown("code-" + key_of(tool) + "-0")) << tool;
  }
  EXPECT_TRUE(shown("code-" + key_of("read") + "-1"));

  // Folding the group hides every row again; the rows keep their own state.
  click(group);
  EXPECT_FALSE(shown("tool-" + key_of("bash")));
  click(group);
  // The bash step was opened before the group was folded, and its body is back without another
  // click.
  EXPECT_TRUE(shown("cmd-" + key_of("bash") + "-text"));
}

TEST_F(WindowSteps, TheSubagentShowsItsCardAndReportAndTheTodoListItsItems) {
  const std::string id = finished_turn();
  open(id, ui::headless::Rendering::Recorded);
  const std::string task = key_of("task");
  ASSERT_TRUE(shown("tool-" + task)) << "a lone call is a row of its own";
  EXPECT_TRUE(shown("subagent-link-" + task)) << "a subagent step starts open";
  ASSERT_TRUE(shown("report-" + task));
  // The report's text blocks are numbered; block 1 belongs to the visible report, while block 3
  // would be there if the metadata were rendered too.
  EXPECT_TRUE(shown("report-" + task + "-text-1"));
  EXPECT_FALSE(shown("report-" + task + "-text-3")) << "the metadata block is cut off";

  click("report-" + task);
  EXPECT_FALSE(shown("report-" + task + "-text-1"));
  click("tool-" + task);
  EXPECT_FALSE(shown("subagent-link-" + task));
  EXPECT_TRUE(shown("report-" + task)) << "the report stays under the folded row";
}

TEST_F(WindowSteps, ReasoningRowsShowInTheThinkingViewAndFold) {
  const std::string id = finished_turn();
  open(id, ui::headless::Rendering::Recorded);
  const auto& m = win_->model().transcript.back();
  // Stops at the first reasoning part, so the turn has to contain one. The index counts all parts,
  // tools included, as step keys do.
  std::size_t reasoning = 0;
  while (!std::holds_alternative<app::ReasoningPart>(m.parts[reasoning])) ++reasoning;
  const std::string key = app::step_key(m.id, reasoning);
  EXPECT_FALSE(shown("thinking-" + key)) << "the normal view leaves reasoning out";

  // Written straight into the model without a command, so the refresh below is what makes the
  // window render the new view.
  win_->root().model.settings.transcript_view = app::TranscriptView::Thinking;
  win_->window().window().refresh();
  win_->draw();
  ASSERT_TRUE(shown("thinking-" + key));
  EXPECT_TRUE(shown("thinking-body-" + key + "-text-1"));
  click("thinking-" + key);
  EXPECT_FALSE(shown("thinking-body-" + key + "-text-1"));
  // The row was open without any stored choice; folding it records an explicit false.
  EXPECT_EQ(win_->root().view.thinking_expanded.at(key), false);
  click("thinking-" + key);
  EXPECT_TRUE(shown("thinking-body-" + key + "-text-1"));
}

TEST_F(WindowSteps, CapturedGroupClosedAndOpenInLightAndDark) {
  const std::string id = finished_turn();
  for (auto [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    // The old window goes before the next one opens. The session stays in the engine, so one turn
    // serves both appearances.
    win_.reset();
    open(id, ui::headless::Rendering::Pixels, appearance);
    const std::string data = std::string(QV_TEST_DATA) + "/steps_group_";
    // Parks the pointer in the corner, so that no hover highlight gets into the picture; the
    // clicks further down make the same move necessary again.
    win_->window().move_to(ui::Point{ui::px(5), ui::px(5)});
    win_->draw();
    auto closed = ui::headless::match_reference(win_->window().capture(),
                                                data + "closed_" + suffix + ".png", 48, 20000);
    EXPECT_TRUE(closed.has_value()) << closed.error();
    // The group comes first, because the two steps have no rows to click while it is folded.
    click("tools-" + group_key());
    click("tool-" + key_of("bash"));
    click("tool-" + key_of("edit"));
    win_->window().move_to(ui::Point{ui::px(5), ui::px(5)});
    win_->draw();
    auto open_frame = ui::headless::match_reference(win_->window().capture(),
                                                    data + "open_" + suffix + ".png", 48, 20000);
    EXPECT_TRUE(open_frame.has_value()) << open_frame.error();
  }
}

}  // namespace
