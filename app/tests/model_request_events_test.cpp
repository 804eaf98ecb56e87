// Permission requests, questions and todos kept per session, and the events that raise a
// desktop notification.
#include "app/src/model/app_model.h"
#include "app/src/model/build_model.h"
#include "json/src/reader.h"

#include <gtest/gtest.h>

namespace {

// Unwraps without a check, so the helpers below must put together well-formed JSON.
json::Value parse(std::string_view text) { return json::parse(text).value(); }

// The id "s" in these shared events is that of the session the fixture sets up. The end of a turn
// comes in two forms, a status of type idle and an event of its own, and tests send both.
const json::Value kBusy =
    parse(R"({"type":"session.status","properties":{"sessionID":"s","status":{"type":"busy"}}})");
const json::Value kIdleStatus =
    parse(R"({"type":"session.status","properties":{"sessionID":"s","status":{"type":"idle"}}})");
const json::Value kIdle = parse(R"({"type":"session.idle","properties":{"sessionID":"s"}})");

// The pieces are joined as plain text: id and kind go inside quotes without escaping, so they must
// not hold quotes, while metadata goes in bare and has to be a JSON value itself.
json::Value permission(std::string_view id, std::string_view kind,
                       std::string_view metadata = "{}") {
  return parse(std::string(R"({"type":"permission.asked","properties":{"id":")") + std::string(id) +
               R"(","sessionID":"s","permission":")" + std::string(kind) +
               R"(","patterns":["ls *"],"metadata":)" + std::string(metadata) +
               R"(,"always":[]}})");
}

// The text lands inside a JSON string without escaping, so quotes or raw line breaks in it would
// spoil the event.
json::Value question(std::string_view id, std::string_view text) {
  return parse(std::string(R"({"type":"question.asked","properties":{"id":")") + std::string(id) +
               R"(","sessionID":"s","questions":[{"question":")" + std::string(text) +
               R"(","header":"h","options":[]}]}})");
}

// What handle_app_message does with one event: the notification first, then the handlers.
std::optional<app::NotificationEntry> deliver(app::AppModel& model, const json::Value& event,
                                              std::uint64_t now = 7) {
  // At this point the model is as it was before the event: a turn that ends is still marked busy,
  // and a new request is not stored yet. After the handlers that difference would be gone.
  auto note = model.decide_event_notification(event, now);
  model.apply_session_status(event);
  model.on_request_event(event);
  return note;
}

class Requests : public ::testing::Test {
 protected:
  // The active session matters because the pending fields checked below show that session's
  // requests. The blanks around the title let a test see that a notification trims it.
  void SetUp() override {
    model.sessions.push_back(app::SessionEntry{.id = "s", .title = "  Fix the build  "});
    model.active_session_id = "s";
  }
  app::AppModel model = app::build_model({});
};

TEST_F(Requests, AFinishedTurnIsAnnouncedOnceAndTheNextTurnAgain) {
  deliver(model, kBusy);
  const auto first = deliver(model, kIdle);
  ASSERT_TRUE(first);
  // The 7 is the default time that deliver passes on, and the body is the session title without
  // its outer blanks.
  EXPECT_EQ(*first, (app::NotificationEntry{"quelvarine finished", "Fix the build", 7}));
  // The same end of turn arrives in its second form and must not be announced again. Only a new
  // busy status makes the session due once more, and then either form will do.
  EXPECT_FALSE(deliver(model, kIdleStatus));
  deliver(model, kBusy);
  EXPECT_TRUE(deliver(model, kIdleStatus));
  EXPECT_EQ(model.notifications.size(), 2u);
  // A session seen only idle is not announced.
  EXPECT_FALSE(
      deliver(model, parse(R"({"type":"session.idle","properties":{"sessionID":"never"}})")));
}

TEST_F(Requests, ARequestSentAgainIsKeptOnceAtTheEndAndNotAnnouncedAgain) {
  const auto asked = deliver(model, permission("p1", "bash", R"({"command":"ls"})"));
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->title, "quelvarine needs your approval");
  EXPECT_EQ(asked->body, "Allow Quelvarine to run this command?");
  deliver(model, permission("p2", "edit"));
  // The repeated "p1" replaces the stored one and moves behind "p2", so the list holds two
  // entries, not three.
  EXPECT_FALSE(deliver(model, permission("p1", "bash")));
  const auto& list = model.permission_requests.at("s");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, "p2");
  EXPECT_EQ(list[1].id, "p1");
  ASSERT_TRUE(model.pending.permission);
  // The head of the list is what the user sees, so "p2" is shown now and "p1" moves up once "p2"
  // has its reply.
  EXPECT_EQ(model.pending.permission->id, "p2");
  deliver(
      model,
      parse(
          R"({"type":"permission.replied","properties":{"sessionID":"s","requestID":"p2","reply":"once"}})"));
  EXPECT_EQ(model.pending.permission->id, "p1");
}

TEST_F(Requests, APlanRequestShowsAsThePlanNotAsAPermission) {
  // In the raw string \n stays an escape that the JSON parser turns into a line break, which is
  // why the plain literals below match it.
  deliver(model, permission("plan1", "exit_plan_mode", R"({"plan":"1. read\n2. write"})"));
  EXPECT_FALSE(model.pending.permission);
  ASSERT_TRUE(model.pending.plan);
  EXPECT_EQ(model.pending.plan->text, "1. read\n2. write");
  EXPECT_EQ(model.plan->text, "1. read\n2. write");
  // The plan request is still open, yet it does not hold back an ordinary permission; the two are
  // shown through separate fields.
  deliver(model, permission("p", "bash"));
  EXPECT_EQ(model.pending.permission->id, "p");
}

TEST_F(Requests, QuestionsWaitUntilRepliedOrRejected) {
  // A blank question still raises a notification, with a general sentence in place of the text.
  const auto blank = deliver(model, question("q1", "   "));
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->title, "quelvarine has a question");
  EXPECT_EQ(blank->body, "The agent is waiting on your answer");
  EXPECT_EQ(deliver(model, question("q2", " Which one? "))->body, "Which one?");
  EXPECT_EQ(model.pending.question->id, "q1");
  deliver(model,
          parse(R"({"type":"question.rejected","properties":{"sessionID":"s","requestID":"q1"}})"));
  EXPECT_EQ(model.pending.question->id, "q2");
  // A reply for an id that is not waiting still counts as handled, so the result does not tell
  // whether a question was removed.
  EXPECT_TRUE(model.on_request_event(
      parse(R"({"type":"question.replied","properties":{"sessionID":"s","requestID":"gone"}})")));
  deliver(
      model,
      parse(
          R"({"type":"question.replied","properties":{"sessionID":"s","requestID":"q2","answers":[]}})"));
  EXPECT_FALSE(model.pending.question);
}

TEST_F(Requests, TodosReplaceTheListOnlyWhenTheyRead) {
  deliver(
      model,
      parse(
          R"({"type":"todo.updated","properties":{"sessionID":"s","todos":[{"id":"1","content":"a","status":"pending","priority":"high"}]}})"));
  ASSERT_EQ(model.todos.size(), 1u);
  // A string where the array should be makes the event unreadable. The result is false and the
  // list from before stays, instead of being emptied.
  EXPECT_FALSE(model.on_request_event(
      parse(R"({"type":"todo.updated","properties":{"sessionID":"s","todos":"none"}})")));
  EXPECT_EQ(model.todos.size(), 1u);
}

TEST_F(Requests, NotificationsOffRecordNothingAndTheFiftyFirstDropsTheOldest) {
  // The setting silences the notification only; the question is stored all the same, so it can
  // still be answered.
  model.settings.notifications = false;
  EXPECT_FALSE(deliver(model, question("q", "Why?")));
  EXPECT_TRUE(model.notifications.empty());
  EXPECT_EQ(model.question_requests.at("s").size(), 1u);
  model.settings.notifications = true;
  // The ids must differ, since a request sent again is not announced. The texts run from Q0 to
  // Q50, which is 51, and with room for 50 the first one goes.
  for (int i = 0; i < 51; ++i)
    deliver(model, question("n" + std::to_string(i), "Q" + std::to_string(i)));
  ASSERT_EQ(model.notifications.size(), 50u);
  EXPECT_EQ(model.notifications.front().body, "Q1");
  EXPECT_EQ(model.notifications.back().body, "Q50");
}

}  // namespace
