// Message and session events of the open session change its transcript where it stands: the
// result is the transcript a reload of the engine's messages gives, and only events whose
// change the model cannot see start a reload.
#include "app/src/core/engine_events.h"
#include "app/src/core/root.h"
#include "app/src/core/streamed_events.h"
#include "app/src/model/build_model.h"
#include "json/src/reader.h"
#include "json/src/writer.h"
#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

json::Value parse(const std::string& text) { return json::parse(text).value(); }

std::string info(const std::string& id, const std::string& role, int created) {
  return R"({"id":")" + id + R"(","sessionID":"s","role":")" + role + R"(","time":{"created":)" +
         std::to_string(created) + "}}";
}
json::Value message_updated(const std::string& id, const std::string& role, int created) {
  return parse(R"({"type":"message.updated","properties":{"info":)" + info(id, role, created) +
               "}}");
}
std::string text_part(const std::string& message, const std::string& id, const std::string& text,
                      int start) {
  return R"({"id":")" + id + R"(","sessionID":"s","messageID":")" + message +
         R"(","type":"text","text":")" + text + R"(","time":{"start":)" + std::to_string(start) +
         "}}";
}
json::Value part_updated(const std::string& part, const std::string& delta = "") {
  return parse(R"({"type":"message.part.updated","properties":{"part":)" + part +
               (delta.empty() ? "" : R"(,"delta":")" + delta + R"(")") + "}}");
}

class TranscriptEvents : public ::testing::Test {
 protected:
  // The event as the stream reads it: decoded, and handled as the stream's decoded events are.
  void handle(const json::Value& event) {
    app::handle_stream_text(root, R"({"directory":"/p","payload":)" + json::write(event) + "}");
  }
  void SetUp() override {
    root.model = app::build_model({});
    root.model.settings.notifications = false;
    root.model.sessions.push_back(app::SessionEntry{.id = "s", .title = "Open"});
    root.model.active_session_id = "s";
    // An engine that is not there: a reload starts (and fails later), which the test sees.
    const auto client = quelvarine::new_engine_client("http://127.0.0.1:9", "token");
    root.blocking.emplace(client);
  }
  // The failed loads' workers answer before the test ends.
  void TearDown() override {
    auto quiet_since = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - quiet_since < std::chrono::milliseconds(500)) {
      if (channel.second.try_recv()) quiet_since = std::chrono::steady_clock::now();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  bool reloads(const json::Value& event) {
    root.transcript_load = {};
    handle(event);
    return root.transcript_load.session_id.has_value();
  }
  // Whether the event asked the engine for the newest messages: the read fails against the
  // engine that is not there and posts its empty answer as a task for the UI thread.
  bool reads_newest(const json::Value& event) {
    root.transcript_load = {};
    handle(event);
    const auto deadline = std::chrono::steady_clock::now() + qvtest::kHangBound;
    while (std::chrono::steady_clock::now() < deadline) {
      if (auto m = channel.second.try_recv(); m && m->kind() == app::AppMessageKind::BrowserTask)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  std::pair<app::AppMessageSender, app::AppMessageReceiver> channel =
      ui::channel<app::AppMessage>();
  app::Root root{app::AppModel{}, channel.first};
};

TEST_F(TranscriptEvents, ATurnAppliedWhereItStandsIsTheTranscriptAReloadGives) {
  // The answer's record comes after its first part, and its time differs from the part's; a
  // discarded message and a draft part go again; an empty message waits for its parts.
  const std::vector<json::Value> turn = {
      message_updated("m1", "user", 1000),
      part_updated(text_part("m1", "p1", "What is here?", 1001)),
      part_updated(text_part("m2", "p2", "Hel", 2500), "Hel"),
      message_updated("m2", "assistant", 2000),
      part_updated(text_part("m2", "p2", "Hel", 2500), "Hel"),
      part_updated(text_part("m2", "p2", "ignored", 2500), "lo"),
      part_updated(text_part("m2", "p3", "draft", 2600)),
      parse(
          R"({"type":"message.part.removed","properties":{"sessionID":"s","messageID":"m2","partID":"p3"}})"),
      message_updated("m3", "assistant", 3000),
      part_updated(text_part("m3", "p4", "discarded", 3001)),
      parse(R"({"type":"message.removed","properties":{"sessionID":"s","messageID":"m3"}})"),
      message_updated("m4", "user", 4000),
      parse(R"({"type":"session.status","properties":{"sessionID":"s","status":{"type":"idle"}}})"),
      parse(R"({"type":"session.idle","properties":{"sessionID":"s"}})"),
  };
  for (const auto& event : turn) {
    root.transcript_load = {};
    handle(event);
  }
  // What the engine then holds, loaded whole.
  app::AppModel reloaded = app::build_model({});
  reloaded.active_session_id = "s";
  reloaded.apply_transcript(parse("[{\"info\":" + info("m1", "user", 1000) + ",\"parts\":[" +
                                  text_part("m1", "p1", "What is here?", 1001) +
                                  "]},{\"info\":" + info("m2", "assistant", 2000) + ",\"parts\":[" +
                                  text_part("m2", "p2", "Hello", 2500) +
                                  "]},{\"info\":" + info("m4", "user", 4000) + ",\"parts\":[]}]"));
  EXPECT_EQ(root.model.transcript, reloaded.transcript);
  EXPECT_EQ(root.model.chapters, reloaded.chapters);
}

TEST_F(TranscriptEvents, OnlyWhatTheModelCannotSeeStartsAReload) {
  EXPECT_TRUE(reads_newest(message_updated("m1", "user", 1000)))
      << "a new prompt's parts may come only in its record: the newest messages are read";
  EXPECT_FALSE(root.transcript_load.session_id) << "and the session is not read whole";
  EXPECT_FALSE(reloads(message_updated("m1", "user", 1000))) << "a prompt it holds is not";
  EXPECT_FALSE(reloads(part_updated(text_part("m1", "p1", "Hi", 1001))));
  EXPECT_FALSE(
      reloads(part_updated(R"({"id":"p0","sessionID":"s","messageID":"m1","type":"step-start"})")))
      << "a step marker of a message it holds shows nothing, as after a reload";
  EXPECT_FALSE(reloads(parse(
      R"({"type":"session.status","properties":{"sessionID":"s","status":{"type":"busy"}}})")));
  EXPECT_FALSE(reloads(parse(
      R"({"type":"session.updated","properties":{"info":{"id":"s","title":"Open","directory":"/p","time":{"created":1,"updated":2}}}})")));
  EXPECT_FALSE(reloads(parse(
      R"({"type":"message.updated","properties":{"info":{"id":"x1","sessionID":"other","role":"user"}}})")))
      << "another session's messages leave the open transcript as it is";
  // A part of a message the model has no record of, a new rewind point, an event it does not
  // know and any event while the session has a rewind point are read again from the engine.
  EXPECT_TRUE(reloads(part_updated(text_part("m9", "p9", "?", 1))));
  EXPECT_TRUE(reloads(parse(R"({"type":"session.compacted","properties":{"sessionID":"s"}})")));
  EXPECT_TRUE(reloads(parse(
      R"({"type":"session.updated","properties":{"info":{"id":"s","title":"Open","directory":"/p","time":{"created":1,"updated":2},"revert":{"messageID":"m1"}}}})")));
  EXPECT_TRUE(reloads(message_updated("m1", "user", 1000)));
}

// In a flood of turns one read of the newest messages serves the prompts that came while it ran;
// a prompt whose parts came as events meanwhile is left out of the next read.
TEST_F(TranscriptEvents, PromptsThatComeWhileANewestReadRunsWaitForItsAnswer) {
  handle(message_updated("m1", "user", 1000));
  handle(message_updated("m2", "user", 2000));
  handle(message_updated("m3", "user", 3000));
  handle(part_updated(text_part("m3", "p3", "Asked", 3001)));
  EXPECT_TRUE(root.newest_reads.in_flight);
  std::vector<std::string> waiting;
  for (const auto& prompt : root.newest_reads.wanted) waiting.push_back(prompt.id);
  EXPECT_EQ(waiting, (std::vector<std::string>{"m2", "m3"})) << "they wait for the read under way";
  std::optional<app::AppMessage> answer;
  const auto deadline = std::chrono::steady_clock::now() + qvtest::kHangBound;
  while (!answer && std::chrono::steady_clock::now() < deadline) {
    if (auto m = channel.second.try_recv(); m && m->kind() == app::AppMessageKind::BrowserTask)
      answer = std::move(m);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(answer) << "the first read answers (it fails: no engine is there)";
  app::get<app::message::BrowserTask>(*answer).run(root);
  EXPECT_TRUE(root.newest_reads.in_flight) << "the waiting prompt's read starts at its answer";
  EXPECT_TRUE(root.newest_reads.wanted.empty()) << "m2 is read; m3 had its parts as events";
}

TEST_F(TranscriptEvents, ANewPromptFilledFromTheNewestMessagesIsTheTranscriptAReloadGives) {
  // The transcript holds an earlier turn; the newest messages are read while the answer
  // streams, and come back older than what streamed since, and without the earlier turn.
  const std::string first_turn = "{\"info\":" + info("m1", "user", 1000) + ",\"parts\":[" +
                                 text_part("m1", "p1", "First", 1001) +
                                 "]},{\"info\":" + info("m2", "assistant", 2000) + ",\"parts\":[" +
                                 text_part("m2", "p2", "One", 2001) + "]}";
  root.model.apply_transcript(parse("[" + first_turn + "]"));
  const std::string prompt_parts = text_part("m3", "p3", "Second question", 3001) + "," +
                                   text_part("m3", "p3b", "with more", 3002);
  for (const auto& event :
       {message_updated("m3", "user", 3000), message_updated("m4", "assistant", 4000),
        part_updated(text_part("m4", "p4", "Wor", 4001), "Wor")}) {
    root.transcript_load = {};
    handle(event);
  }
  const app::ReadMessages newest(parse(
      "[{\"info\":" + info("m3", "user", 3000) + ",\"parts\":[" + prompt_parts + "]},{\"info\":" +
      info("m4", "assistant", 4000) + ",\"parts\":[" + text_part("m4", "p4", "W", 4001) + "]}]"));
  app::take_newest_messages(root, "s", newest, {"m3"});
  EXPECT_FALSE(root.transcript_load.session_id) << "the answer reached back to the prompt";
  handle(part_updated(text_part("m4", "p4", "Words", 4001), "ds"));

  app::AppModel reloaded = app::build_model({});
  reloaded.active_session_id = "s";
  reloaded.apply_transcript(parse("[" + first_turn + ",{\"info\":" + info("m3", "user", 3000) +
                                  ",\"parts\":[" + prompt_parts +
                                  "]},{\"info\":" + info("m4", "assistant", 4000) + ",\"parts\":[" +
                                  text_part("m4", "p4", "Words", 4001) + "]}]"));
  EXPECT_EQ(root.model.transcript, reloaded.transcript);
  EXPECT_EQ(root.model.chapters, reloaded.chapters);

  // An answer that does not reach back to a new prompt (more messages came than it was asked
  // for), and a read that failed, leave the session to be read whole.
  root.transcript_load = {};
  handle(message_updated("m5", "user", 5000));
  app::take_newest_messages(
      root, "s", app::ReadMessages(parse("[{\"info\":" + info("m6", "assistant", 6000) + "}]")),
      {"m5"});
  EXPECT_TRUE(root.transcript_load.session_id);
  root.transcript_load = {};
  app::take_newest_messages(root, "s", std::nullopt, {"m5"});
  EXPECT_TRUE(root.transcript_load.session_id);

  // A prompt whose parts streamed as events has what the answer would give it: one that no
  // longer reaches back to it leaves the transcript as it stands.
  for (const auto& event : {message_updated("m7", "user", 7000),
                            part_updated(text_part("m7", "p7", "Third question", 7001))}) {
    root.transcript_load = {};
    handle(event);
  }
  root.transcript_load = {};
  const auto streamed = root.model.transcript;
  app::take_newest_messages(
      root, "s", app::ReadMessages(parse("[{\"info\":" + info("m8", "assistant", 8000) + "}]")),
      {"m7"});
  EXPECT_FALSE(root.transcript_load.session_id) << "the prompt's parts came as events";
  EXPECT_EQ(root.model.transcript, streamed);
}

}  // namespace
