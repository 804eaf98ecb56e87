// A prompt sent while a turn runs shows its message at once, before its own turn; a prompt sent
// to a rewound session first drops the messages the rewind hid; a person's message read back on
// its event is whole.
#include "standin-engine/tests/support/engine_process.h"

#include <gtest/gtest.h>

namespace standin::test {
namespace {

std::vector<std::string> roles(const Engine& engine, const std::string& id) {
  std::vector<std::string> out;
  for (const auto& m : call(engine, "GET", "/session/" + id + "/message").body)
    out.push_back(m["info"]["role"]);
  return out;
}

TEST(QueuedPrompts, AQueuedPromptShowsAtOnceAndRunsAfterTheTurn) {
  TempDir home;
  Engine engine(home.path);
  ASSERT_TRUE(engine.started());
  EventReader reader(engine.port);
  const std::string id = create_session(engine, home.path);
  // The first turn waits for the person's answer, so it runs for as long as the test needs.
  prompt(engine, id, "a question first");
  ASSERT_TRUE(reader.wait_for([](const StreamEvent& e) { return e.type() == "question.asked"; }));
  prompt(engine, id, "waiting behind");
  // The waiting prompt's message is there while the first turn still runs.
  EXPECT_EQ(roles(engine, id), (std::vector<std::string>{"user", "assistant", "user"}));
  const Json asked = call(engine, "GET", "/question").body;
  ASSERT_EQ(asked.size(), 1u);
  const std::string question = asked[0]["id"];
  ASSERT_EQ(call(engine, "POST", "/question/" + question + "/reject").status, 200);
  ASSERT_TRUE(reader.wait_count("session.idle", 2));
  EXPECT_EQ(roles(engine, id),
            (std::vector<std::string>{"user", "assistant", "user", "assistant"}));
  int user_messages = 0;
  for (const auto& event : reader.events())
    if (event.type() == "message.updated" && event.properties()["info"]["role"] == "user")
      ++user_messages;
  EXPECT_EQ(user_messages, 2) << "each person's message goes out once";
}

// A client reads the person's message back when it is announced: its parts are there already,
// however long the text (a ticks turn announces no part of it, so the read is all there is).
TEST(QueuedPrompts, APersonsMessageReadBackOnItsEventHoldsItsParts) {
  TempDir home;
  Engine engine(home.path);
  ASSERT_TRUE(engine.started());
  EventReader reader(engine.port);
  const std::string id = create_session(engine, home.path);
  prompt(engine, id, "ticks:1 " + std::string(2 * 1024 * 1024, 'x'));
  std::optional<Json> read_back;
  ASSERT_TRUE(reader.wait_for([&](const StreamEvent& e) {
    if (e.type() != "message.updated" || e.properties()["info"]["role"] != "user") return false;
    // Read at once, as the event arrives.
    if (!read_back) read_back = call(engine, "GET", "/session/" + id + "/message").body;
    return true;
  }));
  ASSERT_TRUE(read_back && read_back->is_array() && !read_back->empty());
  const Json& user = (*read_back)[0];
  ASSERT_EQ(user["parts"].size(), 1u) << "the message stood without its text";
  EXPECT_EQ(user["parts"][0]["text"].get<std::string>().size(), 8u + 2 * 1024 * 1024);
  ASSERT_TRUE(reader.wait_count("session.idle", 1));
}

TEST(QueuedPrompts, APromptAfterARewindDropsWhatTheRewindHid) {
  TempDir home;
  Engine engine(home.path);
  ASSERT_TRUE(engine.started());
  EventReader reader(engine.port);
  const std::string id = create_session(engine, home.path);
  prompt(engine, id, "ticks:2");
  prompt(engine, id, "ticks:2 again");
  ASSERT_TRUE(reader.wait_count("session.idle", 2));
  const Json messages = call(engine, "GET", "/session/" + id + "/message").body;
  ASSERT_EQ(messages.size(), 4u);
  const std::string second = messages[2]["info"]["id"];
  ASSERT_EQ(
      call(engine, "POST", "/session/" + id + "/revert", R"({"messageID":")" + second + R"("})")
          .status,
      200);
  prompt(engine, id, "ticks:2 instead");
  ASSERT_TRUE(reader.wait_count("session.idle", 3));
  const Json after = call(engine, "GET", "/session/" + id + "/message").body;
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(after[0]["info"]["id"], messages[0]["info"]["id"]);
  EXPECT_NE(after[2]["info"]["id"], second);
  EXPECT_FALSE(call(engine, "GET", "/session/" + id).body.contains("revert"));
  EXPECT_TRUE(reader.wait_for([&](const StreamEvent& e) {
    return e.type() == "message.removed" && e.properties()["messageID"] == second;
  }));
}

}  // namespace
}  // namespace standin::test
