// The stream's events handled as the stream decoded them leave the model as their JSON leaves it:
// each sequence of event texts below goes through the road the handlers' JSON takes (decoded,
// written as JSON, handled) and through the decoded event's road, from the same session.
#include "app/src/core/streamed_events.h"
#include "app/src/core/engine_events.h"
#include "app/src/core/root.h"
#include "app/src/engine/event_json.h"
#include "app/src/model/build_model.h"
#include "app/src/model/transcript_parts.h"
#include "app/src/values/value_writer.h"
#include "json/src/reader.h"
#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/src/events/decode_event.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

json::Value parse(const std::string& text) { return json::parse(text).value(); }

// The road every event took before the handlers read decoded events.
void json_road(app::Root& root, const std::string& text) {
  auto decoded = quelvarine::decode_event(text);
  if (!decoded) {
    if (auto event = app::undecoded_event_json(text)) app::handle_engine_event(root, *event);
    return;
  }
  if (!*decoded) return;
  auto event = app::event_json((*decoded)->event);
  ASSERT_TRUE(event.has_value());
  app::handle_engine_event(root, std::move(*event));
}

std::string wire(const std::string& type, const std::string& properties) {
  return R"({"directory":"/p","payload":{"type":")" + type + R"(","properties":)" + properties +
         "}}";
}
std::string part(const std::string& body, const std::string& delta = "") {
  return wire(
      "message.part.updated",
      "{\"part\":{" + body + "}" + (delta.empty() ? "" : ",\"delta\":\"" + delta + "\"") + "}");
}
std::string ids(const std::string& message, const std::string& id,
                const std::string& session = "s") {
  return R"("id":")" + id + R"(","sessionID":")" + session + R"(","messageID":")" + message +
         R"(",)";
}
std::string text(const std::string& message, const std::string& id, const std::string& words,
                 const std::string& session = "s") {
  return ids(message, id, session) + R"("type":"text","text":")" + words +
         R"(","time":{"start":1700000000001.0})";
}
std::string tool(const std::string& id, const std::string& state) {
  return ids("m2", id) + R"("callID":"c1","type":"tool","tool":"bash","state":)" + state;
}

struct Case {
  const char* name;
  std::vector<std::string> events;
  bool loading = false;  // a transcript load under way when the events come
};

const std::vector<Case>& cases() {
  static const std::vector<Case> table{
      {"deltas to a text part it holds and to one not yet seen",
       {part(text("m2", "p2", "Worl"), "l"), part(text("m2", "p2", "World"), "d"),
        part(text("m2", "p4", "He"), "He"), part(text("m2", "p4", "Hello"), "llo")}},
      {"a tool call running, done and failed, its numbers as the JSON holds them",
       {part(tool("p3", R"({"status":"pending","input":{},"raw":""})")),
        part(tool("p3", R"({"status":"running","input":{"n":2.0,"cmd":"ls"},"title":"ls",)"
                        R"("metadata":{"k":[1.5,3.0]},"time":{"start":5.0}})")),
        part(tool("p3", R"({"status":"completed","input":{"cmd":"ls"},"output":"a b",)"
                        R"("title":"Listed","metadata":{},"time":{"start":5.0,"end":7.0}})")),
        part(tool("p5", R"({"status":"error","input":{"cmd":"x"},"error":"no such command",)"
                        R"("time":{"start":8.0,"end":9.0}})"))}},
      {"reasoning and its delta",
       {part(ids("m2", "p6") + R"("type":"reasoning","text":"Thin","time":{"start":3.0}})"),
        part(ids("m2", "p6") + R"("type":"reasoning","text":"Think","time":{"start":3,"end":4}})",
             "k")}},
      {"a part of a message known only by its record, of one not known at all, without an id",
       {part(text("m3", "p7", "New")), part(text("m9", "p8", "Lost")),
        part(text("m2", "", "Without an id"))}},
      {"parts that show nothing over parts it shows",
       {part(ids("m2", "p2") + R"("type":"step-start")"),
        part(ids("m2", "p4") + R"("type":"step-finish","reason":"stop","cost":0,)"
                               R"("tokens":{"input":1,"output":2,"reasoning":0,)"
                               R"("cache":{"read":0,"write":0}})"),
        part(text("m1", "p1", "Hi") + R"(,"synthetic":true)")}},
      {"another session's part and a part of the person's prompt",
       {part(text("m5", "p9", "Elsewhere", "t")), part(text("m1", "p1", "Hi there"))}},
      {"events the decoder does not know, a tool state it keeps whole, text that is not JSON",
       {wire("vendor.thing", R"({"sessionID":"s"})"),
        part(ids("m2", "p3") + R"("type":"tool","tool":"bash","state":{"status":"completed"})"),
        part(ids("m2", "p2") + R"("type":"text"})"), "{not json",
        R"({"payload":{"type":"server.heartbeat","properties":{}}})"}},
      {"parts held while a load is under way",
       {part(text("m2", "p2", "World"), "ld"), part(ids("m2", "p0") + R"("type":"step-start")")},
       true},
      {"a retry's banner ended by the answer's first part",
       {wire(
            "session.status",
            R"({"sessionID":"s","status":{"type":"retry","attempt":1,"message":"busy","next":9}})"),
        part(text("m2", "p2", "Again"))}},
      {"a rewind point, then parts",
       {wire("session.updated",
             R"({"info":{"id":"s","projectID":"p","directory":"/p","title":"Open","version":"1",)"
             R"("time":{"created":1,"updated":2},"revert":{"messageID":"m2"}}})"),
        part(text("m2", "p2", "World"), "ld")}},
  };
  return table;
}

// The banners shown, by session, without the moment a retry is due (read from the clock).
std::vector<std::string> banners(const app::AppModel& model) {
  std::vector<std::string> out;
  for (const auto& [session, banner] : model.banners)
    out.push_back(session + ": " + banner.text + " #" + std::to_string(banner.attempt));
  std::sort(out.begin(), out.end());
  if (model.banner) out.push_back("shown: " + model.banner->text);
  return out;
}

class StreamedEvents : public ::testing::TestWithParam<std::size_t> {
 protected:
  // The session "s": the person's message m1 and an answer m2 with a text part and a tool call
  // running, the record of m3 that the transcript does not show yet; and an engine that is not
  // there, so that a reload starts (and fails later), which the test sees.
  void open(app::Root& root) {
    root.model = app::build_model({});
    root.model.settings.notifications = false;
    root.model.sessions.push_back(app::SessionEntry{.id = "s", .title = "Open"});
    root.model.active_session_id = "s";
    root.model.apply_transcript(parse(
        R"([{"info":{"id":"m1","sessionID":"s","role":"user","time":{"created":1}},)"
        R"("parts":[{"id":"p1","type":"text","text":"Hi"}]},)"
        R"({"info":{"id":"m2","sessionID":"s","role":"assistant","time":{"created":2}},)"
        R"("parts":[{"id":"p2","type":"text","text":"Wor"},)"
        R"({"id":"p3","type":"tool","tool":"bash","state":{"status":"running","input":{}}}]}])"));
    root.model.message_infos["s"].push_back(
        *app::message_info_of(parse(R"({"id":"m3","sessionID":"s","role":"assistant"})")));
    root.blocking.emplace(quelvarine::new_engine_client("http://127.0.0.1:9", "token"));
  }
  // The failed loads' workers answer before the test ends.
  void TearDown() override {
    auto quiet_since = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - quiet_since < std::chrono::milliseconds(300)) {
      for (auto* rx : {&json_channel.second, &decoded_channel.second})
        if (rx->try_recv()) quiet_since = std::chrono::steady_clock::now();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  std::pair<app::AppMessageSender, app::AppMessageReceiver> json_channel =
      ui::channel<app::AppMessage>();
  std::pair<app::AppMessageSender, app::AppMessageReceiver> decoded_channel =
      ui::channel<app::AppMessage>();
  app::Root by_json{app::AppModel{}, json_channel.first};
  app::Root decoded{app::AppModel{}, decoded_channel.first};
};

TEST_P(StreamedEvents, LeaveTheModelAsTheirJsonLeavesIt) {
  const Case& c = cases().at(GetParam());
  SCOPED_TRACE(c.name);
  for (app::Root* root : {&by_json, &decoded}) {
    open(*root);
    if (c.loading) root->transcript_load.session_id = "s";
  }
  for (const std::string& event : c.events) {
    SCOPED_TRACE(event);
    json_road(by_json, event);
    app::handle_stream_text(decoded, event);
    const app::AppModel& a = by_json.model;
    const app::AppModel& b = decoded.model;
    ASSERT_EQ(a.transcript, b.transcript);
    EXPECT_EQ(a.chapters, b.chapters);
    EXPECT_EQ(a.transcript_revision, b.transcript_revision);
    EXPECT_EQ(banners(a), banners(b));
    EXPECT_EQ(a.revert_points.contains("s"), b.revert_points.contains("s"));
    EXPECT_EQ(by_json.held_events, decoded.held_events);
    EXPECT_EQ(by_json.transcript_load.session_id, decoded.transcript_load.session_id)
        << "one road asked for the transcript again and the other did not";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, StreamedEvents, ::testing::Range<std::size_t>(0, 10));

// The table's sequences do change the model, and in the ways their names say: a road that did
// nothing would pass the comparison above.
TEST_F(StreamedEvents, TheDecodedRoadAppliesATurnWhereItStands) {
  open(decoded);
  for (const auto& event : cases()[0].events) app::handle_stream_text(decoded, event);
  for (const auto& event : cases()[1].events) app::handle_stream_text(decoded, event);
  const auto& answer = decoded.model.transcript.at(1);
  ASSERT_EQ(answer.part_ids, (std::vector<std::string>{"p2", "p3", "p4", "p5"}));
  EXPECT_EQ(std::get<app::TextPart>(answer.parts[0]).text, "World");
  EXPECT_EQ(std::get<app::TextPart>(answer.parts[2]).text, "Hello");
  const auto& step = std::get<app::ToolPart>(answer.parts[1]);
  EXPECT_EQ(step.status, "completed");
  EXPECT_EQ(step.output, "a b");
  EXPECT_EQ(std::get<app::ToolPart>(answer.parts[3]).output, "no such command");
  EXPECT_FALSE(decoded.transcript_load.session_id);

  app::handle_stream_text(decoded, part(text("m9", "p8", "Lost")));
  EXPECT_TRUE(decoded.transcript_load.session_id) << "a part of a message it cannot place";
}

}  // namespace
