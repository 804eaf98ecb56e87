// The application-message loop: messages handled in order, the slow-message line, names, and the
// loop's end.
#include "app/src/model/json_read.h"
#include "app/src/wiring/app_message_loop.h"
#include "app/tests/support/headless_root.h"
#include "json/src/reader.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(SlowMessageLine, OnlyPastFiftyMilliseconds) {
  // The limit itself is still allowed: exactly 50 ms gives no line.
  EXPECT_FALSE(app::slow_message_line("Event x", 50ms));
  // The limit is compared before rounding: 50.4 ms is over it and is reported, though it prints as
  // 50 ms.
  EXPECT_EQ(app::slow_message_line("Event x", 50400us), "slow: Event x held the UI thread 50 ms");
  EXPECT_EQ(app::slow_message_line("Git", 1500ms), "slow: Git held the UI thread 1500 ms");
  EXPECT_FALSE(app::slow_message_line("Git", -5ms));
}

TEST(AppMessageName, KindsAndTheirDetails) {
  // An event without a type still gets a name, with "?" in place of the type.
  EXPECT_EQ(app::app_message_name(app::message::Event{json::Value::object()}), "Event ?");
  json::Object typed;
  typed.set("type", "session.idle");
  EXPECT_EQ(app::app_message_name(app::message::Event{json::Value(typed)}), "Event session.idle");
  EXPECT_EQ(app::app_message_name(app::message::EngineVersion{"1"}), "EngineVersion");
  // The kind is the bare word; the name may add a detail to it, as the event's type above.
  EXPECT_EQ(app::app_message_kind(app::message::FileMedia{}), "FileMedia");
}

TEST(AppMessageLoop, ABurstFromSeveralThreadsIsHandledInOrderEachOnce) {
  apptest::HeadlessRoot root("/p");
  std::vector<std::thread> senders;
  for (int t = 0; t < 4; ++t)
    senders.emplace_back([sender = root.sender(), t] {
      for (int i = 0; i < 25; ++i) {
        const std::string event = R"({"type":"todo.updated","properties":{"sessionID":"t)" +
                                  std::to_string(t) + R"(","todos":[{"id":")" + std::to_string(i) +
                                  R"(","content":"c","status":"pending"}]}})";
        app::send_app_message(sender, app::message::Event{json::parse(event).value()});
      }
    });
  // With the senders joined, the hundred messages have been sent before the pump below begins, so
  // the loop meets them as a backlog.
  for (auto& s : senders) s.join();
  // The loop takes a burst a slice at a time, drawing between slices.
  ASSERT_TRUE(root.pump_until([](const app::AppModel& model) {
    for (int t = 0; t < 4; ++t) {
      // A session has no entry until its first message is handled, so this looks it up with find;
      // the use of at() further down relies on the pump having succeeded.
      const auto it = model.session_todos.find("t" + std::to_string(t));
      if (it == model.session_todos.end() || it->second.empty() || it->second[0].id != "24")
        return false;
    }
    return true;
  }));
  for (int t = 0; t < 4; ++t) {
    const auto& todos = root.model().session_todos.at("t" + std::to_string(t));
    ASSERT_EQ(todos.size(), 1u);
    EXPECT_EQ(todos[0].id, "24") << "each sender's messages in the order sent";
  }
}

TEST(AppMessageLoop, SnapshotsAnswerTheirReplyAndAreRewrittenOnlyAfterAChange) {
  apptest::HeadlessRoot root("/p");
  const json::Value first = root.snapshot();
  ASSERT_TRUE(first.is_object());
  EXPECT_EQ(app::string_or_empty(first, "/activeProject"), "/p");
  // Nothing changed: the slot keeps its value, the reply still comes.
  auto [reply, answer] = ui::channel<json::Value>();
  // Posted by hand, not through root.snapshot(), so that the reply and the shared slot can be
  // checked separately.
  root.post(app::message::Snapshot{reply});
  // Lets go of the test's own sender, so an answer can come only through the one inside the
  // message.
  reply = ui::channel<json::Value>().first;
  root.pump();
  EXPECT_TRUE(answer.try_recv().has_value());
  EXPECT_EQ(root.root().snapshot->copy(), first);
  // The new version changes the model, so the next snapshot has to be written afresh and must show
  // it.
  root.post(app::message::EngineVersion{"2.0"});
  const json::Value second = root.snapshot();
  EXPECT_EQ(app::string_or_empty(second, "/engineVersion"), "2.0");
}

TEST(AppMessageLoop, ARefusedEventStreamIsAWindowWideNotice) {
  apptest::HeadlessRoot root("/p");
  // No session is active at this point, so the notice belongs to the window and not to a
  // conversation.
  root.post(app::message::EventStreamFailed{"the server refused the event stream"});
  root.pump();
  ASSERT_TRUE(root.model().banner);
  EXPECT_EQ(root.model().banner->text, "the server refused the event stream");
  EXPECT_EQ(root.model().banner->kind, app::BannerKind::Error);
  // It stays in view when a session opens that has no banner of its own.
  root.root().model.active_session_id = "s";
  // Rebuilding loads the view of session "s", which has no banner. The window's notice must not be
  // cleared by that absence.
  root.root().model.rebuild_active_session_view();
  EXPECT_TRUE(root.model().banner);
}

}  // namespace
