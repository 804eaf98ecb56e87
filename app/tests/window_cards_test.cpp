// The cards that wait for the person, against the stand-in engine on the headless backend: its
// markers raise a permission, a question and a plan; the test answers each by element id or key
// as a person would, the card goes at once and the turn goes on with the answer. The composer's
// popovers (mode menu, agent and model pickers) are driven the same way, by pointer and by key.
#include "app/src/core/cards_state.h"
#include "app/src/core/root.h"
#include "app/src/model/step_lookups.h"
#include "app/src/model/wall_clock.h"
#include "app/src/widgets/text_field/text_field.h"
#include "app/tests/support/standin_window.h"
#include "app/tests/support/window_app.h"
#include "json/src/reader.h"
#include "json/src/value.h"
#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/tests/support/standin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using namespace std::chrono_literals;
namespace q = quelvarine;

class WindowCards : public apptest::StandinWindow {
 protected:
  // Opens the window on a session of the project, with the event stream listening and every
  // answer of the start in: the pills stand where the models and agents put them.
  void open_session(ui::headless::Rendering rendering = ui::headless::Rendering::Recorded,
                    ui::Appearance appearance = ui::Appearance::Light) {
    id_ = qvtest::create_session(engine_->url(), engine_->token(), project_.string());
    open_window(rendering, appearance);
    ASSERT_TRUE(
        win_->pump_until([&] { return win_->window().bounds("session-" + id_).has_value(); }));
    ASSERT_TRUE(win_->window().click("session-" + id_));
    ASSERT_TRUE(until_stream_connected(id_)) << "the event stream never connected";
    ASSERT_TRUE(win_->pump_until([&] { return start_up_answered(); }));
  }
  std::string session_title() {
    const auto& s = win_->model().sessions;
    auto it = std::find_if(s.begin(), s.end(), [&](const auto& e) { return e.id == id_; });
    return it == s.end() ? "" : it->title;
  }
  void prompt(const std::string& text) {
    ASSERT_EQ(qvtest::send_prompt(engine_->url(), engine_->token(), project_.string(), id_, text),
              204);
  }
  app::AppModel& root_model() { return win_->root().model; }
  bool shown(const std::string& element) { return win_->window().bounds(element).has_value(); }
  bool until_shown(const std::string& element) {
    return win_->pump_until([&] { return shown(element); });
  }
  // The turn ended and its answer holds `text`.
  bool answered_with(const std::string& text) {
    return win_->pump_until([&] {
      const auto& t = win_->model().transcript;
      if (t.empty() || t.back().role != "assistant") return false;
      const auto& s = win_->model().sessions;
      const bool idle =
          std::any_of(s.begin(), s.end(), [&](const auto& e) { return e.id == id_ && !e.running; });
      return idle && std::any_of(t.back().parts.begin(), t.back().parts.end(), [&](const auto& p) {
               const auto* part = std::get_if<app::TextPart>(&p);
               return part && part->text.find(text) != std::string::npos;
             });
    });
  }

  std::string id_;
  // The rail names the project's parent folder from the home folder ("~"), the same in every run.
  qvtest::ScopedEnv home_env_{{"HOME", home_.path().string()}};
};

TEST_F(WindowCards, APermissionCardAnsweredByItsButtonGoesAndTheToolRuns) {
  open_session();
  prompt("permission please");
  ASSERT_TRUE(until_shown("permission-card"));
  EXPECT_TRUE(shown("permission-deny"));
  EXPECT_TRUE(shown("permission-always")) << "the stand-in's request can be allowed always";
  EXPECT_FALSE(shown("permission-all-sites"));
  ASSERT_TRUE(win_->window().click("permission-once"));
  EXPECT_FALSE(win_->model().pending.permission) << "the card goes in the same frame";
  win_->draw();
  EXPECT_FALSE(shown("permission-card"));
  EXPECT_TRUE(answered_with("It is empty."));
}

TEST_F(WindowCards, EnterOnTheFocusedPermissionCardAllowsOnceAndASecondEnterIsDropped) {
  open_session();
  // Opening the session focused the composer; with nothing focused the card takes the keyboard.
  win_->window().window().blur();
  prompt("permission please");
  ASSERT_TRUE(until_shown("permission-card"));
  win_->window().keystrokes("enter enter");
  EXPECT_FALSE(win_->model().pending.permission);
  EXPECT_TRUE(answered_with("It is empty."));
}

TEST_F(WindowCards, EscapeOnThePermissionCardDenies) {
  open_session();
  win_->window().window().blur();
  prompt("permission please");
  ASSERT_TRUE(until_shown("permission-card"));
  win_->window().keystrokes("escape");
  EXPECT_TRUE(answered_with("I could not look"));
}

TEST_F(WindowCards, WithTheComposerFocusedEnterSendsTheComposerAndTheCardWaits) {
  open_session();
  prompt("permission please");
  ASSERT_TRUE(until_shown("permission-card"));
  ASSERT_TRUE(win_->window().click("composer"));
  win_->window().type_text("And the docs");
  win_->window().keystrokes("enter");
  EXPECT_EQ(win_->model().composer.text, "") << "the composer sent";
  ASSERT_TRUE(win_->model().pending.permission) << "the card was not answered";
  win_->draw();
  EXPECT_TRUE(shown("permission-card"));
}

TEST_F(WindowCards, AQuestionLeavesTheKeyboardWithAnotherFieldThatHasIt) {
  open_session();
  ASSERT_TRUE(win_->window().click("search"));
  prompt("a question for you");
  ASSERT_TRUE(until_shown("question-card"));
  win_->window().type_text("Lis");
  EXPECT_EQ(win_->model().sidebar.search, "Lis") << "typing goes on in the session search";
}

TEST_F(WindowCards, AQuestionIsAnsweredByItsOptionAndSubmit) {
  open_session();
  prompt("a question for you");
  ASSERT_TRUE(until_shown("question-card"));
  EXPECT_TRUE(shown("question-0-option-0"));
  // Submit before choosing says so and sends nothing.
  ASSERT_TRUE(win_->window().click("question-submit"));
  ASSERT_TRUE(win_->root().view.notice);
  EXPECT_EQ(**win_->root().view.notice, "Answer every question first");
  EXPECT_TRUE(win_->model().pending.question);
  ASSERT_TRUE(win_->window().click("question-0-option-0"));
  ASSERT_TRUE(win_->window().click("question-0-option-1"));
  ASSERT_TRUE(win_->window().click("question-submit"));
  EXPECT_FALSE(win_->model().pending.question);
  EXPECT_TRUE(answered_with("You chose: Thorough."));
}

// Tab follows the screen: the prompt above the card first, then the card's options top down, its
// field, and its buttons left to right, then the composer below. Space chooses the option the
// keyboard is on and leaves the keyboard there, so Tab goes on from it.
TEST_F(WindowCards, TabWalksTheTranscriptAndTheQuestionCardAsTheyShow) {
  open_session();
  prompt("a question for you");
  ASSERT_TRUE(until_shown("question-0-option-1"));
  const auto& transcript = win_->model().transcript;
  const auto user = std::ranges::find(transcript, "user", &app::TranscriptMessage::role);
  ASSERT_NE(user, transcript.end());
  auto focused = [&] { return win_->model().focus.id.value_or(""); };
  auto tab = [&] {
    win_->window().keystrokes("tab");
    win_->draw();
    win_->draw();
  };
  const std::string first = "copy-message-" + user->id;
  for (int i = 0; i < 80 && focused() != first; ++i) tab();
  ASSERT_EQ(focused(), first);
  std::vector<std::string> walked{first};
  for (int i = 0; i < 40 && focused() != "composer"; ++i) {
    tab();
    walked.push_back(focused());
    if (focused() != "question-0-option-0") continue;
    win_->window().keystrokes("space");
    win_->draw();
    win_->draw();
    const auto& sheets = win_->root().view.cards->answer_sheets;
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets.begin()->second.selections.front(), std::vector<std::string>{"Short"});
    EXPECT_EQ(focused(), "question-0-option-0") << "the keyboard stays on the option";
  }
  std::ptrdiff_t last = -1;
  for (const char* control :
       {"question-0-option-0", "question-0-option-1", "question-0-other-field", "question-dismiss",
        "question-submit", "composer"}) {
    const auto at = std::ranges::find(walked, control);
    ASSERT_NE(at, walked.end()) << control;
    EXPECT_GT(at - walked.begin(), last) << control;
    last = at - walked.begin();
  }
}

// Escape in an Other… field leaves it for the question's options, the keys on the chosen one (else
// the first) with its ring drawn: the question still waits with what was typed, a letter typed
// leaves the keys on the option in sight, Enter chooses it and Tab goes on to the next option.
TEST_F(WindowCards, EscapeInAnOtherFieldGivesTheKeysToTheQuestionsOptions) {
  open_session();
  prompt("a question for you");
  ASSERT_TRUE(until_shown("question-0-other-field"));
  auto& w = win_->window();
  auto press = [&](std::string_view keys) {
    w.keystrokes(keys);
    win_->draw();
    win_->draw();
  };
  auto focused = [&] { return win_->model().focus.id.value_or("nowhere"); };
  auto other = [&] {
    const auto& sheets = win_->root().view.cards->answer_sheets;
    return sheets.empty() ? std::string("(none)")
                          : app::text_field_text(sheets.begin()->second.other_fields[0], w.app());
  };
  struct Case {
    const char* chosen;  // the option clicked first, if any
    std::string typed;
    const char* back;  // the option Escape gives the keys to
  };
  // A word typed in the field of a question of one choice clears the option chosen.
  const Case cases[] = {{"question-0-option-1", "", "question-0-option-1"},
                        {nullptr, "a", "question-0-option-0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.back);
    if (c.chosen) { ASSERT_TRUE(w.click(c.chosen)); }
    ASSERT_TRUE(w.click("question-0-other-field"));
    if (!c.typed.empty()) press(c.typed);
    press("escape");
    EXPECT_TRUE(win_->model().pending.question) << "the question still waits";
    EXPECT_EQ(other(), c.typed);
    EXPECT_EQ(focused(), c.back);
    EXPECT_TRUE(w.window().focus_in_sight());
    EXPECT_TRUE(*win_->root().view.a11y->focus_ring_visible) << "the ring shows where the keys are";
    press("b");
    EXPECT_EQ(focused(), c.back) << "the keys stay on the option in sight";
    EXPECT_EQ(other(), c.typed);
  }
  press("enter");
  const auto& sheets = win_->root().view.cards->answer_sheets;
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets.begin()->second.selections.front(), std::vector<std::string>{"Short"});
  press("tab");
  EXPECT_EQ(focused(), "question-0-option-1");
  EXPECT_TRUE(win_->model().pending.question);
}

TEST_F(WindowCards, SkipRejectsTheQuestion) {
  open_session();
  prompt("a question for you");
  ASSERT_TRUE(until_shown("question-dismiss"));
  ASSERT_TRUE(win_->window().click("question-dismiss"));
  EXPECT_TRUE(answered_with("You did not answer my question"));
}

TEST_F(WindowCards, APlanIsApprovedAndTheSessionLeavesPlanning) {
  open_session();
  prompt("plan:ready");
  ASSERT_TRUE(until_shown("plan-card"));
  EXPECT_TRUE(shown("plan-card-body"));
  EXPECT_TRUE(shown("plan-card-text-4")) << "the heading and each step are blocks of their own";
  EXPECT_TRUE(shown("plan-reject"));
  ASSERT_TRUE(win_->window().click("plan-approve"));
  EXPECT_FALSE(win_->model().pending.plan);
  EXPECT_TRUE(answered_with("You approved the plan"));
  EXPECT_EQ(win_->model().active_session_agent().value_or("build"), "build");
}

TEST_F(WindowCards, KeepPlanningRejectsThePlan) {
  open_session();
  prompt("plan:ready");
  ASSERT_TRUE(until_shown("plan-reject"));
  ASSERT_TRUE(win_->window().click("plan-reject"));
  EXPECT_TRUE(answered_with("You asked me to keep planning."));
}

// The plan's step stays in the transcript once the card has gone, telling what was decided and,
// opened, the plan itself and the feedback it was sent back with.
TEST_F(WindowCards, AnAnsweredPlanStaysInTheTranscriptWithWhatWasDecided) {
  open_session(ui::headless::Rendering::Pixels);
  struct Case {
    const char* button;
    const char* feedback;  // typed key by key into the card's field
    const char* reply;
  };
  const Case cases[] = {{"plan-approve", "", "You approved the plan"},
                        {"plan-reject", "l a t e r", "You asked me to keep planning: later"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    prompt("plan:ready");
    ASSERT_TRUE(until_shown("plan-card"));
    if (*c.feedback) {
      ASSERT_TRUE(win_->window().click("plan-feedback-field"));
      win_->window().keystrokes(c.feedback);
    }
    ASSERT_TRUE(win_->window().click(c.button));
    ASSERT_TRUE(answered_with(c.reply));
    win_->draw();
    const app::TranscriptMessage& answer = win_->model().transcript.back();
    const auto plan = std::ranges::find_if(answer.parts, [](const auto& p) {
      const auto* tool = std::get_if<app::ToolPart>(&p);
      return tool && tool->tool == "exit_plan_mode";
    });
    ASSERT_NE(plan, answer.parts.end());
    const std::size_t index = std::size_t(plan - answer.parts.begin());
    const std::string key = app::step_key(answer.id, index);
    const std::string group = "tools-" + answer.id + ":g" + std::to_string(index);
    ASSERT_TRUE(win_->window().click(group)) << "the plan leads the turn's steps";
    win_->draw();
    ASSERT_TRUE(win_->window().click("tool-" + key));
    win_->draw();
    EXPECT_TRUE(shown("plan-" + key + "-text-1")) << "the plan as it was handed in";
    EXPECT_EQ(shown("plan-answer-" + key), *c.feedback != '\0') << "the feedback it went back with";
    write_frames(std::string("plan_decided_") + c.button);
  }
}

// A plan answered elsewhere leaves the card's field behind; the next plan gets a field of its
// own, empty, whose Enter answers that plan.
TEST_F(WindowCards, TheNextPlanGetsAnEmptyFeedbackFieldThatAnswersIt) {
  open_session();
  prompt("plan:ready");
  ASSERT_TRUE(until_shown("plan-feedback-field"));
  ASSERT_TRUE(win_->window().click("plan-feedback-field"));
  win_->window().type_text("an older thought");
  const auto* first = win_->model().pending_plan_request();
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(call("POST", "/permission/" + first->id + "/reply", R"({"reply":"once"})").status, 200);
  ASSERT_TRUE(answered_with("You approved the plan"));
  win_->draw();
  ASSERT_FALSE(shown("plan-card"));

  prompt("plan:ready again");
  ASSERT_TRUE(until_shown("plan-feedback-field"));
  const auto& feedback = win_->root().view.cards->plan_feedback;
  ASSERT_TRUE(feedback);
  EXPECT_EQ(app::text_field_text(feedback->field, win_->test_app().app()), "");
  ASSERT_TRUE(win_->window().click("plan-feedback-field"));
  win_->window().type_text("split the second step");
  win_->window().keystrokes("enter");
  EXPECT_TRUE(answered_with("split the second step")) << "Enter answered the new plan";
}

TEST_F(WindowCards, ALongPlanScrollsInsideItsBodyAndItsButtonsStayBelowIt) {
  open_session();
  std::string plan = "## Plan\n\n";
  for (int i = 1; i <= 60; ++i)
    plan += std::to_string(i) + ". Step number " + std::to_string(i) + "\n";
  json::Object properties = json::Object::from_distinct(
      {{"id", json::Value("per_long_plan")},
       {"sessionID", json::Value(id_)},
       {"permission", json::Value("exit_plan_mode")},
       {"patterns", json::Value::array()},
       {"metadata", json::Value(json::Object::from_distinct({{"plan", json::Value(plan)}}))},
       {"always", json::Value::array()}});
  // The engine knows nothing of this request: the list the stream's connection reads again would
  // take it away, so it is told once that list has come.
  const auto& cards = *win_->root().view.cards;
  ASSERT_TRUE(win_->pump_until([&] { return !cards.pending_load_running; }));
  win_->post(app::message::Event{json::Value(json::Object::from_distinct(
      {{"type", json::Value("permission.asked")}, {"properties", json::Value(properties)}}))});
  ASSERT_TRUE(until_shown("plan-card"));
  // The box learns how far it overflows as it paints; the next frame draws the thumb.
  win_->window().window().refresh();
  win_->draw();
  EXPECT_TRUE(shown("plan-card-body-thumb"));
  const auto& w = win_->window();
  const auto body = w.bounds("plan-card-body"), approve = w.bounds("plan-approve");
  ASSERT_TRUE(body && approve);
  EXPECT_LE(body->size.height.f(), 320.f);
  EXPECT_GE(approve->origin.y.f(), body->origin.y.f() + body->size.height.f());
  const auto last = w.bounds("plan-card-text-61");
  ASSERT_TRUE(last) << "each step is a block of its own";
  EXPECT_GT(last->origin.y.f(), body->origin.y.f() + body->size.height.f())
      << "the last step lies below the body's bottom until scrolled to";
}

// The badge sits in the header, right of the session's title, while a permission, a question or
// a plan waits, and goes with the answer.
TEST_F(WindowCards, TheNeedsYouBadgeShowsInTheHeaderWhileACardWaits) {
  open_session();
  struct Case {
    const char* prompt;
    const char* card;
    const char* answer;
    const char* reply;
  };
  const Case cases[] = {
      {"permission please", "permission-card", "permission-once", "It is empty."},
      {"a question for you", "question-card", "question-dismiss", "You did not answer"},
      {"plan:ready", "plan-card", "plan-approve", "You approved the plan"}};
  for (const Case& c : cases) {
    EXPECT_FALSE(shown("needs-you")) << c.prompt;
    prompt(c.prompt);
    ASSERT_TRUE(until_shown(c.card)) << c.prompt;
    const auto& w = win_->window();
    const auto badge = w.bounds("needs-you"), title = w.bounds("session-title"),
               toolbar = w.bounds("toolbar");
    ASSERT_TRUE(badge && title && toolbar) << c.prompt;
    EXPECT_GE(badge->origin.x.f(), title->origin.x.f() + title->size.width.f()) << c.prompt;
    EXPECT_GE(badge->origin.y.f(), toolbar->origin.y.f());
    EXPECT_LE(badge->origin.y.f() + badge->size.height.f(),
              toolbar->origin.y.f() + toolbar->size.height.f());
    ASSERT_TRUE(win_->window().click(c.answer)) << c.prompt;
    win_->draw();
    EXPECT_FALSE(shown("needs-you")) << c.prompt;
    ASSERT_TRUE(answered_with(c.reply)) << c.prompt;
  }
}

TEST_F(WindowCards, TheModeMenuSetsTheSessionsModeAndItsDigitKeysChooseRows) {
  open_session();
  ASSERT_TRUE(until_shown("mode-pill"));
  ASSERT_TRUE(win_->window().click("mode-pill"));
  win_->draw();
  for (const char* row :
       {"mode-auto", "mode-default", "mode-acceptEdits", "mode-plan", "mode-bypassPermissions"})
    EXPECT_TRUE(shown(row)) << row;
  EXPECT_FALSE(shown("mode-dontAsk"));
  ASSERT_TRUE(win_->window().click("mode-acceptEdits"));
  EXPECT_EQ(win_->model().active_permission_mode(), q::blocking::PermissionMode::AcceptEdits);
  win_->draw();
  EXPECT_FALSE(shown("mode-menu")) << "a choice closes the menu";

  // The mode already in force closes the menu as another does, and leaves the mode as it is.
  ASSERT_TRUE(win_->window().click("mode-pill"));
  win_->draw();
  ASSERT_TRUE(win_->window().click("mode-acceptEdits"));
  win_->draw();
  EXPECT_FALSE(shown("mode-menu"));
  EXPECT_EQ(win_->model().active_permission_mode(), q::blocking::PermissionMode::AcceptEdits);

  ASSERT_TRUE(win_->window().click("mode-pill"));
  win_->draw();
  win_->window().keystrokes("4");
  EXPECT_EQ(win_->model().active_permission_mode(), q::blocking::PermissionMode::Plan);
  win_->draw();
  EXPECT_FALSE(shown("mode-menu"));
}

// A session list the engine read before the mode changed, answered after the engine's event
// confirmed the change, leaves the mode the person chose.
TEST_F(WindowCards, AListReadBeforeAModeChangeNeverUndoesIt) {
  open_session();
  // The list a new session asks for is read at once and held.
  hold("list", 1);
  const std::string other =
      qvtest::create_session(engine_->url(), engine_->token(), project_.string());
  ASSERT_TRUE(win_->pump_until([&] { return held("list") == 1; }));
  ASSERT_TRUE(win_->window().click("mode-pill"));
  win_->draw();
  win_->window().keystrokes("4");
  ASSERT_EQ(win_->model().active_permission_mode(), q::blocking::PermissionMode::Plan);
  ASSERT_TRUE(win_->pump_until([&] { return !win_->model().requested_modes.contains(id_); }))
      << "the engine's event confirms the change";
  release("list");
  const app::Root& root = win_->root();
  ASSERT_TRUE(win_->pump_until([&] {
    return std::ranges::any_of(win_->model().sessions,
                               [&](const auto& e) { return e.id == other; }) &&
           !root.session_list_loading && !root.session_list_again;
  }));
  EXPECT_EQ(win_->model().active_permission_mode(), q::blocking::PermissionMode::Plan);
}

// Two modes chosen one after the other reach the engine in that order, however long it takes to
// answer the first: the later one is what the session keeps, in the window and in the engine.
TEST_F(WindowCards, ModesChosenOneAfterAnotherReachTheEngineInThatOrder) {
  open_session();
  const auto engine_mode = [&] {
    auto session = json::parse(call("GET", "/session/" + id_).body);
    const json::Value* mode = session ? session->pointer("/permissionMode") : nullptr;
    return mode && mode->is_string() ? mode->as_string() : std::string("default");
  };
  const app::Root& root = win_->root();
  hold("update", 1);
  ASSERT_TRUE(win_->window().click("mode-pill"));
  win_->draw();
  ASSERT_TRUE(win_->window().click("mode-acceptEdits"));
  ASSERT_TRUE(win_->pump_until([&] { return held("update") == 1; }));
  ASSERT_TRUE(win_->window().click("mode-pill"));
  win_->draw();
  win_->window().keystrokes("4");
  ASSERT_EQ(win_->model().active_permission_mode(), q::blocking::PermissionMode::Plan);
  // The second either went past the first, held in the engine, or waits in the window for it.
  ASSERT_TRUE(win_->pump_until([&] {
    const auto sends = root.sessions.mode_sends.find(id_);
    return engine_mode() == "plan" ||
           (sends != root.sessions.mode_sends.end() && sends->second.size() == 2);
  }));
  release("update");
  ASSERT_TRUE(win_->pump_until([&] {
    return root.sessions.mode_sends.empty() && !win_->model().requested_modes.contains(id_) &&
           engine_mode() ==
               q::blocking::permission_mode_name(win_->model().active_permission_mode());
  }));
  EXPECT_EQ(win_->model().active_permission_mode(), q::blocking::PermissionMode::Plan);
  EXPECT_EQ(engine_mode(), "plan");
}

TEST_F(WindowCards, TheAgentPickerIsDrivenByItsPillAndKeys) {
  open_session();
  ASSERT_TRUE(until_shown("agent-pill"));
  ASSERT_TRUE(win_->window().click("agent-pill"));
  win_->draw();
  ASSERT_TRUE(shown("agent-picker"));
  for (const char* row : {"agent-build", "agent-plan", "agent-review"})
    EXPECT_TRUE(shown(row)) << row;
  EXPECT_FALSE(shown("agent-explore")) << "subagents are not offered";
  EXPECT_FALSE(shown("agent-summary")) << "nor hidden agents";

  // Up and down move the highlight around the list; enter chooses the highlighted agent.
  const auto& agents = win_->model().settings.agents;
  const auto plan = std::ranges::find(agents, "plan", &app::SkillEntry::name);
  ASSERT_NE(plan, agents.end());
  const auto& highlighted = win_->root().view.pickers.agent_picker;
  ASSERT_EQ(highlighted, 0u) << "the current agent, build, is highlighted";
  win_->window().keystrokes("up");
  EXPECT_EQ(highlighted, agents.size() - 1) << "up from the first goes round to the last";
  win_->window().keystrokes("down");
  EXPECT_EQ(highlighted, 0u);
  for (auto i = agents.begin(); i != plan; ++i) win_->window().keystrokes("down");
  win_->window().keystrokes("enter");
  win_->draw();
  EXPECT_FALSE(shown("agent-picker"));
  EXPECT_EQ(win_->model().active_session_agent(), "plan");
  EXPECT_EQ(win_->model().active_permission_mode(), q::blocking::PermissionMode::Plan)
      << "the plan agent puts the session into planning";

  // Escape closes it, and so does a press outside it; neither chooses.
  for (bool by_escape : {true, false}) {
    ASSERT_TRUE(win_->window().click("agent-pill"));
    win_->draw();
    ASSERT_TRUE(shown("agent-picker"));
    win_->window().keystrokes("down");
    if (by_escape)
      win_->window().keystrokes("escape");
    else
      ASSERT_TRUE(win_->window().click("transcript"));
    win_->draw();
    EXPECT_FALSE(shown("agent-picker")) << by_escape;
    EXPECT_EQ(win_->model().active_session_agent(), "plan") << by_escape;
  }
}

TEST_F(WindowCards, TheModelPickerFiltersAsOneTypesAndEnterChoosesTheFirstMatch) {
  open_session();
  ASSERT_TRUE(until_shown("model-pill"));
  ASSERT_TRUE(win_->window().click("model-pill"));
  win_->draw();
  ASSERT_TRUE(shown("model-picker"));
  EXPECT_TRUE(shown("model-standin/scripted"));
  win_->window().type_text("SWIFT");
  win_->draw();
  EXPECT_TRUE(shown("model-ardent/ardent-swift"));
  EXPECT_FALSE(shown("model-standin/scripted"));
  win_->window().keystrokes("enter");
  win_->draw();
  EXPECT_EQ(win_->model().settings.model, "ardent/ardent-swift");
  EXPECT_FALSE(shown("model-picker"));
}

// Each picker opened by its pill shows its rows one under the other inside its popover (and
// inside the list that scrolls and clips them), and a press at a row's centre chooses it.
TEST_F(WindowCards, APressOnAPickersRowChoosesIt) {
  open_session();
  struct Case {
    const char* pill;
    const char* popover;
    const char* list;  // the scrolling list holding the rows, if any
    std::vector<std::string> rows;
    const char* press;
    std::function<bool()> chosen;
  };
  const Case cases[] = {
      {"mode-pill",
       "mode-menu",
       nullptr,
       {"mode-auto", "mode-default", "mode-acceptEdits", "mode-plan", "mode-bypassPermissions"},
       "mode-acceptEdits",
       [&] {
         return win_->model().active_permission_mode() == q::blocking::PermissionMode::AcceptEdits;
       }},
      {"agent-pill",
       "agent-picker",
       "agent-picker-list",
       {"agent-build", "agent-plan", "agent-review"},
       "agent-review",
       [&] { return win_->model().active_session_agent() == "review"; }},
      {"model-pill",
       "model-picker",
       "model-picker-list",
       {"model-standin/scripted", "model-ardent/ardent-pro", "model-ardent/ardent-swift"},
       "model-ardent/ardent-classic",
       [&] { return win_->model().settings.model == "ardent/ardent-classic"; }},
  };
  const auto inside = [](const ui::Bounds& inner, const ui::Bounds& outer) {
    return inner.left() >= outer.left() && inner.right() <= outer.right() &&
           inner.top() >= outer.top() && inner.bottom() <= outer.bottom();
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(until_shown(c.pill)) << c.pill;
    ASSERT_TRUE(win_->window().click(c.pill)) << c.pill;
    win_->draw();
    const auto popover = win_->window().bounds(c.popover);
    ASSERT_TRUE(popover) << c.popover;
    const auto list = c.list ? win_->window().bounds(c.list) : popover;
    ASSERT_TRUE(list) << c.list;
    ui::Pixels above = list->top();
    for (const std::string& row : c.rows) {
      const auto b = win_->window().bounds(row);
      ASSERT_TRUE(b) << row;
      EXPECT_GE(b->size.height.f(), 24) << row;
      EXPECT_GE(b->top().f(), above.f() - 0.01f) << row << " lies below the row before it";
      EXPECT_TRUE(inside(*b, *list) && inside(*b, *popover)) << row << " lies in its popover";
      above = b->bottom();
    }
    ASSERT_TRUE(win_->window().click(c.press)) << c.press;
    win_->draw();
    EXPECT_TRUE(c.chosen()) << c.press;
    EXPECT_FALSE(shown(c.popover)) << c.press << ": a choice closes the popover";
  }
}

// The plan card stays for its answer while its pane opens and the providers' overlay shows.
TEST_F(WindowCards, ControlsOfWhatIsNotBuiltYetSaySoWhenPressed) {
  open_session();
  prompt("plan:ready");
  ASSERT_TRUE(until_shown("plan-card"));
  // The plan pane opens in the slot.
  win_->draw();
  ASSERT_TRUE(win_->window().click("plan-open-pane"));
  win_->draw();
  EXPECT_EQ(win_->model().panes.right, "plan");
  EXPECT_TRUE(shown("plan-pane-body"));
  EXPECT_TRUE(shown("plan-card"));
  // The picker's way to the providers opens their overlay, whose body says it is not built yet.
  ASSERT_TRUE(win_->window().click("model-pill"));
  win_->draw();
  ASSERT_TRUE(win_->window().click("model-picker-connect"));
  win_->draw();
  EXPECT_TRUE(shown("providers-backdrop"));
  EXPECT_FALSE(shown("model-picker"));
}

// Each card as it first shows, in a session of its own under a fixed title, in light and dark:
// the permission, the question with an option chosen and then with an answer typed into its
// "Other…" field, and the plan. The pointer rests away from every control; each case answers its
// card and deletes its session, so that the next lists only its own. The live row's spinner and
// elapsed time change a few dozen pixels from run to run.
TEST_F(WindowCards, CapturedCardsInLightAndDark) {
  struct Case {
    const char* prompt;
    const char* card;
    std::vector<std::string> frames;
    const char* answer;
    const char* reply;
  };
  const Case cases[] = {
      {"permission please", "permission-card", {"permission"}, "permission-deny", "I could not"},
      {"a question for you",
       "question-card",
       {"question", "question_other"},
       "question-dismiss",
       "You did not answer"},
      {"plan:ready", "plan-card", {"plan"}, "plan-reject", "keep planning"}};
  for (auto [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    for (const Case& c : cases) {
      win_.reset();
      open_session(ui::headless::Rendering::Pixels, appearance);
      ASSERT_EQ(call("PATCH", "/session/" + id_, R"({"title":"Cards"})").status, 200);
      ASSERT_TRUE(win_->pump_until([&] { return session_title() == "Cards"; }));
      prompt(c.prompt);
      ASSERT_TRUE(win_->pump_until([&] { return shown(c.card) && start_up_answered(); }))
          << c.prompt;
      // The live row counts the turn's seconds by the wall clock, which a loaded machine moves on
      // before the card shows: the frame shows the row as it first reads, at 0s.
      root_model().busy_sessions.insert_or_assign(id_, app::now_unix_millis() + 3'600'000);
      win_->window().window().refresh();
      for (const std::string& frame : c.frames) {
        if (frame == "question") { ASSERT_TRUE(win_->window().click("question-0-option-1")); }
        if (frame == "question_other") {
          ASSERT_TRUE(win_->window().click("question-0-other-field"));
          win_->window().type_text("Only the summary");
        }
        win_->window().move_to(ui::Point{ui::px(5), ui::px(5)});
        win_->draw();
        const std::string path =
            std::string(QV_TEST_DATA) + "/cards_" + frame + "_" + suffix + ".png";
        auto matched = ui::headless::match_reference(win_->window().capture(), path, 32, 600);
        EXPECT_TRUE(matched.has_value()) << path << ": " << matched.error();
      }
      ASSERT_TRUE(win_->window().click(c.answer));
      ASSERT_TRUE(answered_with(c.reply)) << c.prompt;
      ASSERT_EQ(call("DELETE", "/session/" + id_).status, 200);
    }
  }
}

// Each of the composer's popovers as its pill opens it, in light and dark, in a session of its
// own under a fixed title, the pointer resting away from every control.
TEST_F(WindowCards, CapturedPopoversInLightAndDark) {
  struct Popover {
    const char* pill;
    const char* id;
    const char* frame;
  };
  const Popover popovers[] = {{"mode-pill", "mode-menu", "mode_menu"},
                              {"agent-pill", "agent-picker", "agent_picker"},
                              {"model-pill", "model-picker", "model_picker"}};
  for (auto [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    win_.reset();
    open_session(ui::headless::Rendering::Pixels, appearance);
    ASSERT_EQ(call("PATCH", "/session/" + id_, R"({"title":"Pickers"})").status, 200);
    // The pickers list the agents and models the engine answered at its start.
    ASSERT_TRUE(
        win_->pump_until([&] { return session_title() == "Pickers" && start_up_answered(); }));
    for (const auto& [pill, popover, frame] : popovers) {
      ASSERT_TRUE(until_shown(pill)) << pill;
      ASSERT_TRUE(win_->window().click(pill)) << pill;
      win_->window().move_to(ui::Point{ui::px(5), ui::px(5)});
      win_->draw();
      ASSERT_TRUE(shown(popover)) << popover;
      const std::string path =
          std::string(QV_TEST_DATA) + "/pickers_" + frame + "_" + suffix + ".png";
      auto matched = ui::headless::match_reference(win_->window().capture(), path, 32, 600);
      EXPECT_TRUE(matched.has_value()) << path << ": " << matched.error();
      // A press on the empty centre, above the start screen's controls.
      const auto centre = win_->window().bounds("transcript");
      ASSERT_TRUE(centre);
      win_->window().click(
          ui::Point{centre->origin.x + centre->size.width * 0.5f, centre->origin.y + ui::px(40)});
      win_->draw();
      EXPECT_FALSE(shown(popover)) << "a press outside closes " << popover;
      EXPECT_FALSE(shown("open-folder-card")) << "and opens nothing";
    }
    ASSERT_EQ(call("DELETE", "/session/" + id_).status, 200);
  }
}

}  // namespace
