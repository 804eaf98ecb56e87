// Waiting permission requests, questions and plans, the permission modes, and the model and agent
// chosen per session.
#include "app/src/model/app_model.h"
#include "app/src/model/build_model.h"
#include "app/src/model/permission_mode_label.h"

#include <gtest/gtest.h>

namespace {

using quelvarine::blocking::PermissionMode;
using quelvarine::blocking::PermissionRequest;
using quelvarine::blocking::QuestionRequest;

// Makes a request with no patterns and no metadata. The kind matters to the tests:
// "exit_plan_mode" is handled as a plan, the default "bash" as a plain permission.
PermissionRequest permission(std::string id, std::string session, std::string kind = "bash") {
  PermissionRequest r;
  r.id = std::move(id);
  r.session_id = std::move(session);
  r.permission = std::move(kind);
  return r;
}

QuestionRequest question(std::string id, std::string session) {
  QuestionRequest q;
  q.id = std::move(id);
  q.session_id = std::move(session);
  return q;
}

// Gives each test a fresh model with session "s" active and two known models. The pending cards
// show what waits in the active session, so requests for other sessions in these tests are stored
// without being shown.
class CardsModel : public ::testing::Test {
 protected:
  void SetUp() override {
    model.active_session_id = "s";
    model.settings.models = {{"p/a", "Alpha", "P"}, {"p/b", "Beta", "P"}};
  }
  app::AppModel model = app::build_model({});
};

// Each list from the engine is the whole truth: the second one names no question of "s", so that
// session's entry goes and its card closes. The card shows the first question waiting in the
// active session.
TEST_F(CardsModel, QuestionListReplacesEverySessionsQuestions) {
  model.apply_question_requests({question("q1", "s"), question("q2", "other")});
  ASSERT_TRUE(model.pending.question);
  EXPECT_EQ(model.pending.question->id, "q1");
  model.apply_question_requests({question("q3", "other")});
  EXPECT_FALSE(model.pending.question);
  EXPECT_FALSE(model.question_requests.contains("s"));

  // "q4" is listed twice on purpose. Answering it must leave no copy behind, or the same question
  // would come up again after "q5".
  model.apply_question_requests({question("q4", "s"), question("q5", "s"), question("q4", "s")});
  model.drop_answered_question("s", "q4");
  ASSERT_EQ(model.question_requests["s"].size(), 1u);
  EXPECT_EQ(model.pending.question->id, "q5");
  model.drop_answered_question("nobody", "q5");  // a session without a list is no fault
  EXPECT_EQ(model.pending.question->id, "q5");
}

// The text of a plan outlives its request. The cards follow the newest list, while proposed_plans
// keeps a session's text until a newer plan for that session replaces it.
TEST_F(CardsModel, PermissionListRecordsPlansAndKeepsOlderOnes) {
  PermissionRequest plan = permission("plan1", "s", "exit_plan_mode");
  plan.metadata.slot("plan") = json::Value("1. do it");
  PermissionRequest bare_plan = permission("plan2", "t", "exit_plan_mode");
  // A plan that is not a string is recorded as an empty text and does not fail the whole list.
  bare_plan.metadata.slot("plan") = json::Value(3.0);
  model.proposed_plans["u"] = "old plan";
  model.apply_permission_requests({plan, permission("p1", "s"), bare_plan});
  EXPECT_EQ(model.proposed_plans["s"], "1. do it");
  EXPECT_EQ(model.proposed_plans["t"], "");
  EXPECT_EQ(model.proposed_plans["u"], "old plan");
  // The plan request comes first in the list, yet the permission card shows "p1": a plan has its
  // own card and must not take up the other one.
  ASSERT_TRUE(model.pending.permission);
  EXPECT_EQ(model.pending.permission->id, "p1");
  ASSERT_TRUE(model.pending.plan);
  EXPECT_EQ(model.pending.plan->text, "1. do it");

  // A request of another kind leaves the recorded plan untouched.
  model.record_plan_from_request(permission("p9", "s", "edit"));
  EXPECT_EQ(model.proposed_plans["s"], "1. do it");

  model.mark_request_answered("s", "p1");
  EXPECT_FALSE(model.pending.permission);
  // An empty list closes the plan card, but the text recorded for the session stays.
  model.apply_permission_requests({});
  EXPECT_FALSE(model.pending.plan);
  EXPECT_EQ(model.proposed_plans["s"], "1. do it");
}

TEST_F(CardsModel, SettingTheModeWaitsForTheEngineAndARefusalRevertsIt) {
  // The return value is the mode that was in force before. A caller needs it later as the mode to
  // go back to if the engine refuses, while the settings show the new mode at once.
  EXPECT_EQ(model.set_session_permission_mode("s", PermissionMode::AcceptEdits),
            PermissionMode::Default);
  EXPECT_EQ(model.settings.permission_mode, PermissionMode::AcceptEdits);
  EXPECT_EQ(model.default_permission_mode, PermissionMode::AcceptEdits);
  EXPECT_EQ(model.requested_modes["s"], PermissionMode::AcceptEdits);

  // A refusal of an older request leaves the newer choice alone.
  model.set_session_permission_mode("s", PermissionMode::DontAsk);
  model.revert_failed_mode("s", PermissionMode::Auto, PermissionMode::AcceptEdits);
  EXPECT_EQ(model.active_permission_mode(), PermissionMode::DontAsk);

  // This time the refused mode equals the one still requested, so the session and the default both
  // return to AcceptEdits and the request is forgotten.
  model.revert_failed_mode("s", PermissionMode::DontAsk, PermissionMode::AcceptEdits);
  EXPECT_EQ(model.active_permission_mode(), PermissionMode::AcceptEdits);
  EXPECT_EQ(model.default_permission_mode, PermissionMode::AcceptEdits);
  EXPECT_FALSE(model.requested_modes.contains("s"));

  // With no active session the default mode answers.
  model.active_session_id.reset();
  EXPECT_EQ(model.active_permission_mode(), PermissionMode::AcceptEdits);
}

TEST_F(CardsModel, ChosenModelGoesToTheSessionAndToNewOnes) {
  // The id is checked before anything is stored, so a refused choice leaves the default unset.
  EXPECT_EQ(model.set_session_model("p/zzz").error(), "unknown model: p/zzz");
  EXPECT_FALSE(model.default_model);
  ASSERT_TRUE(model.set_session_model("p/b"));
  EXPECT_EQ(model.session_models["s"], "p/b");
  EXPECT_EQ(model.settings.model, "p/b");

  // A session without messages takes the default model.
  model.active_session_id = "fresh";
  EXPECT_EQ(model.active_session_model(), "p/b");
  // One empty message is enough to make the session a used one. It no longer takes the default,
  // because its messages were not written under that choice.
  model.message_infos["used"].emplace_back();
  model.active_session_id = "used";
  EXPECT_EQ(model.active_session_model(), std::nullopt);

  // With no active session just the default changes, and "s" keeps the model chosen for it.
  model.active_session_id.reset();
  ASSERT_TRUE(model.set_session_model("p/a"));
  EXPECT_EQ(model.default_model, "p/a");
  EXPECT_EQ(model.session_models["s"], "p/b");
}

TEST_F(CardsModel, AgentChoiceChecksTheName) {
  EXPECT_EQ(model.set_session_agent("review").error(), "unknown agent: review");
  // Before the engine's agents arrive "build" is already accepted. The list set next replaces the
  // known names, which is why "plan" is refused after it.
  EXPECT_TRUE(model.set_session_agent("build"));
  model.settings.agents = {{"build", ""}, {"review", ""}};
  EXPECT_EQ(model.set_session_agent("plan").error(), "unknown agent: plan");
  EXPECT_TRUE(model.set_session_agent("review"));
  EXPECT_EQ(model.settings.agent, "review");
  // The name is valid here, so the error comes from the missing session alone.
  model.active_session_id.reset();
  EXPECT_EQ(model.set_session_agent("review").error(), "no active session");
}

struct PlanCase {
  const char* name;
  PermissionMode start;
  std::optional<PermissionMode> manual;  // set by hand while planning
  std::optional<PermissionMode> back;    // what choosing "build" then asks for
};

TEST_F(CardsModel, ThePlanAgentSavesAndRestoresTheMode) {
  const PlanCase cases[] = {
      {"from accept edits", PermissionMode::AcceptEdits, std::nullopt, PermissionMode::AcceptEdits},
      {"already in plan", PermissionMode::Plan, std::nullopt, PermissionMode::Default},
      {"changed by hand", PermissionMode::Default, PermissionMode::Auto, std::nullopt},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A model of its own for each row, so that no saved mode carries over from the row before.
    app::AppModel m = app::build_model({});
    m.active_session_id = "s";
    m.permission_modes["s"] = c.start;
    // The value is the mode the caller should now ask the engine for, and an empty one means that
    // nothing needs to change.
    EXPECT_EQ(m.set_session_agent("plan").value(), PermissionMode::Plan);
    // Stands in for the engine's confirmation of plan mode, or for a change made by hand while
    // planning.
    m.permission_modes["s"] = c.manual.value_or(PermissionMode::Plan);
    // Choosing "plan" again must not save the current mode over the earlier one. In the first row
    // that would replace AcceptEdits with Plan, and "build" would then have no real mode to return
    // to.
    EXPECT_EQ(m.set_session_agent("plan").value(), std::nullopt);
    // Started in AcceptEdits, it returns there. Started in Plan, it goes to Default, since
    // returning to Plan would not leave planning. If the mode is Auto by now, the user's change
    // stands and nothing is asked for.
    EXPECT_EQ(m.set_session_agent("build").value(), c.back);
    EXPECT_FALSE(m.modes_before_plan.contains("s"));
  }
}

// Choosing the plan agent saves Auto, and approval gives it back and switches the agent to "build"
// in the same call.
TEST_F(CardsModel, ApprovingAPlanGivesTheModeBeforePlanning) {
  model.permission_modes["s"] = PermissionMode::Auto;
  ASSERT_TRUE(model.set_session_agent("plan"));
  model.set_session_permission_mode("s", PermissionMode::Plan);
  EXPECT_EQ(model.mode_after_plan_approval(), PermissionMode::Auto);
  EXPECT_EQ(model.settings.agent, "build");

  // In plan mode without the plan agent: back to manual.
  model.permission_modes["s"] = PermissionMode::Plan;
  // The saved Auto was used up by the first approval, so the answer now is Default.
  EXPECT_EQ(model.mode_after_plan_approval(), PermissionMode::Default);
  // Outside plan mode there is nothing to leave, so no change is asked for.
  model.permission_modes["s"] = PermissionMode::Auto;
  EXPECT_EQ(model.mode_after_plan_approval(), std::nullopt);
}

// The loop checks just the modes listed, so a new mode needs a row of its own here.
TEST(PermissionModeLabel, EveryModeInMenuOrder) {
  const std::pair<PermissionMode, std::string_view> labels[] = {
      {PermissionMode::Default, "Manual"},
      {PermissionMode::AcceptEdits, "Accept edits"},
      {PermissionMode::Plan, "Plan"},
      {PermissionMode::Auto, "Auto"},
      {PermissionMode::BypassPermissions, "Bypass permissions"},
      {PermissionMode::DontAsk, "Don't ask"}};
  for (const auto& [mode, label] : labels) EXPECT_EQ(app::permission_mode_label(mode), label);
}

}  // namespace
