// The stream's events handled as the stream decoded them leave the model as their JSON leaves it:
// each sequence of event texts below goes through the road the handlers' JSON takes (decoded,
// written as JSON, handled) and through the decoded event's road, from the same session.
#include "app/src/core/streamed_events.h"
#include "app/src/core/engine_events.h"
#include "app/src/core/event_stream_start.h"
#include "app/src/core/root.h"
#include "app/src/engine/event_json.h"
#include "app/src/model/build_model.h"
#include "app/src/model/running_state.h"
#include "app/src/model/session_edits.h"
#include "app/src/model/state_snapshot.h"
#include "app/src/model/transcript_parts.h"
#include "app/src/model/wall_clock.h"
#include "app/src/values/value_writer.h"
#include "json/src/reader.h"
#include "json/src/writer.h"
#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/src/events/decode_event.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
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

std::string user_record(const std::string& id, const std::string& session, double created) {
  return wire(
      "message.updated",
      R"({"info":{"id":")" + id + R"(","sessionID":")" + session +
          R"(","role":"user","time":{"created":)" +
          (std::signbit(created) && created == 0 ? std::string("-0.0") : std::to_string(created)) +
          R"(},"agent":"build",)"
          R"("model":{"providerID":"standin","modelID":"scripted"}}})");
}
std::string agent_record(const std::string& id, const std::string& session, const std::string& cost,
                         int output) {
  return wire("message.updated",
              R"({"info":{"id":")" + id + R"(","sessionID":")" + session +
                  R"(","role":"assistant","time":{"created":3.0},"parentID":"m1",)"
                  R"("modelID":"scripted","providerID":"standin","mode":"build","agent":"build",)"
                  R"("path":{"cwd":"/p","root":"/p"},"cost":)" +
                  cost + R"(,"tokens":{"input":10.0,"output":)" + std::to_string(output) +
                  R"(,"reasoning":0,"cache":{"read":-0.0,"write":1}}}})");
}
std::string status(const std::string& session, const std::string& status) {
  return wire("session.status", R"({"sessionID":")" + session + R"(","status":)" + status + "}");
}
std::string session_info(const std::string& id, const std::string& title, const std::string& more) {
  return R"({"info":{"id":")" + id + R"(","projectID":"p","directory":"/p","title":")" + title +
         R"(","version":"1","time":{"created":1,"updated":7.0})" + more + "}}";
}
std::string session_record(const std::string& id, const std::string& title,
                           const std::string& more) {
  return wire("session.updated", session_info(id, title, more));
}
std::string todos(const std::string& session, const std::string& list) {
  return wire("todo.updated", R"({"sessionID":")" + session + R"(","todos":)" + list + "}");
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
      {"parts held while a load is under way: every kind a turn streams, and those not taken",
       {part(text("m2", "p2", "World"), "ld"), part(ids("m2", "p0") + R"("type":"step-start")"),
        part(text("m2", "p2", "World!"), "!"), part(text("m2", "p4", "He"), "He"),
        part(text("m3", "p7", "New")),
        part(ids("m2", "p6") + R"("type":"reasoning","text":"Thin","time":{"start":3.0}})", "Thin"),
        part(tool("p3", R"({"status":"completed","input":{"cmd":"ls"},"output":"a b",)"
                        R"("title":"Listed","metadata":{},"time":{"start":5.0,"end":7.0}})")),
        part(tool("p3", R"({"status":"running","input":{},"time":{"start":5.0}})")),
        part(text("m5", "p9", "Elsewhere", "t")), part(text("m9", "p8", "Lost")),
        part(text("m1", "p1", "Hi there"))},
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
      {"message records: a new prompt, the answer's report, a record it holds, another session's",
       {user_record("m4", "s", 5), agent_record("m3", "s", R"(0.25)", 40),
        agent_record("m3", "s", R"(-0.0)", 0), user_record("m1", "s", -0.0),
        agent_record("m1", "s", "1.5", 3), agent_record("m6", "t", "2", 7),
        user_record("m7", "t", 9)}},
      {"message records while a load is under way",
       {user_record("m4", "s", 5), agent_record("m2", "s", "0.5", 12)},
       true},
      {"a message record the decoder keeps whole, and one without an id",
       {wire("message.updated", R"({"info":{"id":"m8","sessionID":"s","role":"system"}})"),
        wire("message.updated", R"({"info":{"sessionID":"s","role":"user"}})")}},
      {"a turn's statuses: busy, idle, idle once more, the idle event, another session's",
       {status("s", R"({"type":"busy"})"), status("s", R"({"type":"idle"})"),
        status("s", R"({"type":"idle"})"), status("s", R"({"type":"busy"})"),
        wire("session.idle", R"({"sessionID":"s"})"), status("t", R"({"type":"busy"})"),
        wire("session.idle", R"({"sessionID":"t"})"), status("", R"({"type":"idle"})"),
        wire("session.idle", R"({"sessionID":""})")}},
      {"an error's banner through a busy and an idle status, a retry's and a status unknown",
       {wire("session.error",
             R"({"sessionID":"s","error":{"name":"APIError","data":{"message":"down"}}})"),
        status("s", R"({"type":"idle"})"), status("s", R"({"type":"busy"})"),
        status("s", R"({"type":"retry","attempt":2,"message":"again","next":9})"),
        status("s", R"({"type":"busy"})"), status("s", R"({"type":"thinking"})")}},
      {"statuses while a load is under way",
       {status("s", R"({"type":"busy"})"), wire("session.idle", R"({"sessionID":"s"})")},
       true},
      {"session records: renamed, a mode, a mode not known, one not listed, new ones, a rewind",
       {session_record("s", "Renamed", R"(,"permissionMode":"plan")"),
        session_record("s", "Renamed", R"(,"permissionMode":"someday")"),
        session_record("s", "Renamed again", R"(,"parentID":"q")"),
        session_record("u", "Not listed", ""),
        wire("session.created", session_info("v", "New", "")),
        wire("session.created", session_info("s", "Open", "")),
        session_record("s", "Open", R"(,"revert":{"messageID":"m2","partID":"p3"})"),
        session_record("s", "Open", "")}},
      {"session records while a load is under way",
       {session_record("s", "Renamed", R"(,"permissionMode":"acceptEdits")"),
        wire("session.created", session_info("w", "New", ""))},
       true},
      {"todo lists of the open session and of another, and an empty one",
       {todos("s", R"([{"content":"Read","status":"pending","priority":"high","id":"1"},)"
                   R"({"content":"Write","status":"in_progress","priority":"low","id":"2",)"
                   R"("activeForm":"Writing","blocks":["1"]}])"),
        todos("t", R"([{"content":"Elsewhere","status":"pending","priority":"","id":"9"}])"),
        todos("s", "[]")}},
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

// The rest of what an event may change, the state snapshot and the stores behind it, with the
// moments read from the clock left out.
json::Value comparable(const app::Root& root) {
  app::AppModel model = root.model;
  for (auto& note : model.notifications) note.at = 0;
  for (auto& [session, banner] : model.banners) banner.next_retry.reset();
  if (model.banner) model.banner->next_retry.reset();
  for (auto& [session, since] : model.busy_sessions) since = 0;
  json::Value out = json::Value::object();
  out.set("snapshot", app::serialize_state_snapshot(model));
  auto sorted = [](auto keys) {
    std::sort(keys.begin(), keys.end());
    json::Value list = json::Value::array();
    for (const auto& k : keys) list.push_back(json::Value(k));
    return list;
  };
  auto keys_of = [&](const auto& map) {
    std::vector<std::string> keys;
    for (const auto& entry : map) keys.push_back(entry.first);
    return sorted(keys);
  };
  out.set("busy", keys_of(model.busy_sessions));
  out.set("stale",
          sorted(std::vector<std::string>(model.diff_stale.begin(), model.diff_stale.end())));
  out.set("idle",
          sorted(std::vector<std::string>(model.notified_idle.begin(), model.notified_idle.end())));
  std::vector<std::string> stores;
  for (const auto& [session, infos] : model.message_infos)
    for (const auto& i : infos)
      stores.push_back(fmt::format(
          "info {} {} {} {} {} {} {} {} {} {} {} {} {}", session, i.id, i.role, i.provider_id,
          i.model_id, i.model ? i.model->provider_id + "/" + i.model->model_id : "-", i.agent,
          i.cost, std::signbit(i.cost), i.tokens.input, i.tokens.output, i.tokens.cache.read,
          std::signbit(i.tokens.cache.read)));
  for (const auto& [session, list] : model.session_todos)
    for (const auto& t : list)
      stores.push_back(
          fmt::format("todo {} {} {} {} {}", session, t.id, t.content, t.status, t.priority));
  for (const auto& [session, mode] : model.permission_modes)
    stores.push_back(fmt::format("mode {} {}", session, static_cast<int>(mode)));
  for (const auto& [session, revert] : model.revert_points)
    stores.push_back(
        fmt::format("revert {} {} {}", session, revert.message_id, revert.part_id.value_or("-")));
  for (const auto& [session, title] : model.pending_titles)
    stores.push_back(fmt::format("pending {} {}", session, title));
  for (const auto& e : model.sessions)
    stores.push_back(fmt::format("session {} {} {} {} {} {}", e.id, e.title, e.running,
                                 e.parent_id.value_or("-"), e.directory, e.updated));
  for (const auto& [session, mark] : model.queue_marks)
    stores.push_back(fmt::format("queue {} {}", session, mark));
  out.set("stores", sorted(stores));
  out.set("listing", json::Value(root.session_list_loading));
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
    root.model.projects.push_back(app::ProjectEntry{"/p"});
    root.model.sessions.push_back(app::SessionEntry{.id = "s", .title = "Open"});
    root.model.sessions.push_back(app::SessionEntry{.id = "t", .title = "Other", .running = true});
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
  // The session as `open` leaves it.
  app::AppModel opened_model() {
    app::Root root{app::AppModel{}, json_channel.first};
    open(root);
    return std::move(root.model);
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

// What the parts a root holds make of the transcript `opened`, as a load that answered with it
// leaves them: the JSON road holds their JSON, the decoded road what it decoded.
std::vector<app::TranscriptMessage> held_onto(const app::Root& root, const app::AppModel& opened) {
  app::AppModel model = opened;
  auto held = root.held_parts;
  for (app::HeldPart& part : held) app::apply_held_part(model, part);
  return model.transcript;
}

// Both roots as the JSON road leaves them, after the same events.
void expect_same(const app::Root& by_json, const app::Root& decoded, const app::AppModel& opened) {
  const app::AppModel& a = by_json.model;
  const app::AppModel& b = decoded.model;
  ASSERT_EQ(a.transcript, b.transcript);
  EXPECT_EQ(a.chapters, b.chapters);
  EXPECT_EQ(a.transcript_revision, b.transcript_revision);
  EXPECT_EQ(banners(a), banners(b));
  EXPECT_EQ(a.revert_points.contains("s"), b.revert_points.contains("s"));
  EXPECT_EQ(by_json.held_parts.size(), decoded.held_parts.size());
  EXPECT_EQ(held_onto(by_json, opened), held_onto(decoded, opened));
  EXPECT_EQ(by_json.transcript_load.session_id, decoded.transcript_load.session_id)
      << "one road asked for the transcript again and the other did not";
  EXPECT_EQ(json::write(comparable(by_json)), json::write(comparable(decoded)));
}

// The message the application's event sink makes of one data text, or none for one it drops.
std::optional<app::message::Event> posted(app::DecodedEventPoster& poster,
                                          const std::string& text) {
  auto decoded = quelvarine::decode_event(text);
  if (!decoded) {
    auto event = app::undecoded_event_json(text);
    if (!event) return std::nullopt;
    return app::message::Event{std::move(*event)};
  }
  if (!*decoded) return std::nullopt;
  return poster.message(std::move(**decoded));
}

TEST_P(StreamedEvents, LeaveTheModelAsTheirJsonLeavesIt) {
  const Case& c = cases().at(GetParam());
  SCOPED_TRACE(c.name);
  const app::AppModel opened = opened_model();
  for (app::Root* root : {&by_json, &decoded}) {
    open(*root);
    if (c.loading) root->transcript_load.session_id = "s";
  }
  for (const std::string& event : c.events) {
    SCOPED_TRACE(event);
    json_road(by_json, event);
    app::handle_stream_text(decoded, event);
    expect_same(by_json, decoded, opened);
  }
}

// The same through the messages the stream thread posts, handled in order while the next few are
// already made, as the channel holds them: the poster puts a new event in the box of one the UI
// thread is done with, and a box taken too soon, or an event left in the wrong one, shows here.
TEST_P(StreamedEvents, LeaveTheModelAsTheirJsonLeavesItThroughThePostedMessages) {
  const Case& c = cases().at(GetParam());
  SCOPED_TRACE(c.name);
  const app::AppModel opened = opened_model();
  for (app::Root* root : {&by_json, &decoded}) {
    open(*root);
    if (c.loading) root->transcript_load.session_id = "s";
  }
  constexpr std::size_t kMadeAhead = 2;
  app::DecodedEventPoster poster;
  std::deque<std::pair<std::size_t, std::optional<app::message::Event>>> queued;
  auto handle_oldest = [&] {
    auto [at, message] = std::move(queued.front());
    queued.pop_front();
    SCOPED_TRACE(c.events[at]);
    json_road(by_json, c.events[at]);
    if (message) app::handle_event_message(decoded, *message);
    expect_same(by_json, decoded, opened);
  };
  for (std::size_t at = 0; at < c.events.size(); ++at) {
    queued.emplace_back(at, posted(poster, c.events[at]));
    if (queued.size() > kMadeAhead) handle_oldest();
  }
  while (!queued.empty()) handle_oldest();
}

INSTANTIATE_TEST_SUITE_P(Table, StreamedEvents, ::testing::Range<std::size_t>(0, cases().size()));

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

// The comparisons above hold for the record road only where the events take it: those a turn
// sends most do, the rest are read from their JSON.
TEST_F(StreamedEvents, TheEventsATurnSendsMostTakeTheRecordRoad) {
  const struct {
    std::string event;
    bool by_record;
  } table[] = {
      {user_record("m4", "s", 5), true},
      {agent_record("m3", "s", "0.25", 40), true},
      {status("s", R"({"type":"busy"})"), true},
      {status("s", R"({"type":"idle"})"), true},
      {wire("session.idle", R"({"sessionID":"s"})"), true},
      {session_record("s", "Renamed", R"(,"revert":{"messageID":"m2"})"), true},
      {wire("session.created", session_info("v", "New", "")), true},
      {todos("s", R"([{"content":"Read","status":"pending","priority":"high","id":"1"}])"), true},
      {status("s", R"({"type":"retry","attempt":2,"message":"again","next":9})"), false},
      {status("s", R"({"type":"thinking"})"), false},
      {wire("message.updated", R"({"info":{"id":"m8","sessionID":"s","role":"system"}})"), false},
      {wire("session.error", R"({"sessionID":"s","error":{"name":"APIError"}})"), false},
      {wire("message.removed", R"({"sessionID":"s","messageID":"m2"})"), false},
  };
  open(decoded);
  for (const auto& c : table) {
    SCOPED_TRACE(c.event);
    auto event = quelvarine::decode_event(c.event);
    ASSERT_TRUE(event && *event);
    EXPECT_EQ(app::handle_engine_event_record(decoded, (*event)->event), c.by_record);
  }
  EXPECT_EQ(decoded.model.session_todos.at("s").front().content, "Read");
  const auto& infos = decoded.model.message_infos.at("s");
  const auto reported =
      std::find_if(infos.begin(), infos.end(), [](const auto& i) { return i.id == "m3"; });
  ASSERT_NE(reported, infos.end());
  EXPECT_EQ(reported->cost, 0.25);
  EXPECT_TRUE(decoded.model.diff_stale.contains("s"));
}

// A stream thread's messages, made faster than this thread takes them and again while it keeps
// some for long, reach it whole, each once and in the order made: the events of the table's turns
// again and again, each checked against its own decoding.
TEST_F(StreamedEvents, AStreamThreadsMessagesArriveWholeAndInOrder) {
  std::vector<std::string> texts;
  while (texts.size() < 5000)
    for (const Case& c : cases())
      for (const auto& text : c.events)
        if (auto event = quelvarine::decode_event(text); event && *event) texts.push_back(text);
  auto [sender, receiver] = ui::channel<app::AppMessage>();
  std::thread stream([&texts, sender = std::move(sender)] {
    app::DecodedEventPoster poster;
    for (const auto& text : texts) (void)sender.send(*posted(poster, text));
  });
  std::vector<std::pair<std::size_t, app::AppMessage>> kept;
  std::size_t at = 0;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Taken late at first, so that more messages than the poster keeps boxes for are under way.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  while (at < texts.size() && std::chrono::steady_clock::now() < give_up) {
    auto message = receiver.try_recv();
    if (!message) {
      std::this_thread::yield();
      continue;
    }
    const auto* event = app::get_if<app::message::Event>(&*message);
    const bool whole =
        event && event->decoded && event->decoded->stream == **quelvarine::decode_event(texts[at]);
    EXPECT_TRUE(whole) << "message " << at;
    if (!whole) break;
    if (at % 700 == 0) kept.emplace_back(at, std::move(*message));
    ++at;
  }
  stream.join();
  ASSERT_EQ(at, texts.size());
  EXPECT_FALSE(receiver.try_recv()) << "a message more than the events sent";
  for (const auto& [made, message] : kept)
    EXPECT_EQ(app::get<app::message::Event>(message).decoded->stream,
              **quelvarine::decode_event(texts[made]))
        << "kept message " << made << " changed while later ones were made";
}

// What the application's sink makes of a stream thread's texts reaches this thread whole, each
// event once and in the order read: batches filled to their bound and cut short where the stream
// waits, an undecoded event's JSON between them in its place, the boxes of batches handled
// meanwhile used again while some are kept for long, their events read over in place.
TEST_F(StreamedEvents, TheSinksBatchesArriveWholeAndInOrder) {
  std::vector<std::string> texts;
  while (texts.size() < 5000)
    for (const Case& c : cases()) {
      for (const auto& text : c.events) texts.push_back(text);
      // An envelope the decoder refuses, whose event is read from its JSON.
      texts.push_back(R"({"directory":5,"payload":{"type":"vendor.odd","properties":{}}})");
    }
  // What each text should come as: its decoded event, its JSON, or nothing.
  struct Expected {
    std::optional<quelvarine::StreamEvent> decoded;
    std::optional<json::Value> undecoded;
  };
  std::vector<Expected> expected;
  for (const auto& text : texts) {
    auto event = quelvarine::decode_event(text);
    if (!event)
      expected.push_back({std::nullopt, app::undecoded_event_json(text)});
    else if (*event)
      expected.push_back({std::move(**event), std::nullopt});
  }
  std::erase_if(expected, [](const Expected& e) { return !e.decoded && !e.undecoded; });
  ASSERT_TRUE(std::any_of(expected.begin(), expected.end(),
                          [](const Expected& e) { return e.undecoded.has_value(); }));

  auto [sender, receiver] = ui::channel<app::AppMessage>();
  std::thread stream([&texts, sender = std::move(sender)] {
    app::AppMessageEventSink sink(sender);
    for (std::size_t at = 0; at < texts.size(); ++at) {
      // Every other text is read straight into the sink's place, as the intake reads it, over
      // whatever an earlier event (one of a batch handled meanwhile, or one refused) left there.
      if (at % 2 == 0) {
        auto read = quelvarine::decode_event_into(texts[at], sink.read_slot());
        if (!read)
          (void)sink.post_undecoded(texts[at]);
        else if (*read)
          (void)sink.post_read_event();
      } else if (auto event = quelvarine::decode_event(texts[at]); !event) {
        (void)sink.post_undecoded(texts[at]);
      } else if (*event) {
        (void)sink.post_event(std::move(**event));
      }
      // Now and then the stream waits for more.
      if (at % 97 == 0) sink.flush();
    }
    sink.flush();
  });
  std::vector<std::pair<std::size_t, app::AppMessage>> kept;
  std::size_t at = 0, messages = 0;
  bool whole = true, more_read = false;
  auto expect_next = [&](const quelvarine::StreamEvent* decoded, const json::Value* json) {
    const bool same = at < expected.size() &&
                      (decoded ? expected[at].decoded && *expected[at].decoded == *decoded
                               : expected[at].undecoded && *expected[at].undecoded == *json);
    EXPECT_TRUE(same) << "event " << at;
    whole = whole && same;
    ++at;
  };
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Taken late at first, so that more batches than the poster keeps boxes for are under way.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  while (whole && at < expected.size() && std::chrono::steady_clock::now() < give_up) {
    auto message = receiver.try_recv();
    if (!message) {
      std::this_thread::yield();
      continue;
    }
    const std::size_t first = at;
    const auto* batch = app::get_if<app::message::EventBatch>(&*message);
    // A batch that says more was read is full, and the next message is the batch of that more:
    // every flood ends with a batch that says none was, so what waits for its end comes.
    EXPECT_TRUE(!more_read || batch) << "message " << messages << " after a batch saying more";
    more_read = batch && batch->decoded && batch->decoded->more_read;
    if (batch) {
      ASSERT_TRUE(batch->decoded);
      EXPECT_FALSE(batch->decoded->events.empty()) << "an empty batch";
      EXPECT_LE(batch->decoded->events.size(), app::DecodedEventPoster::kBatchMost);
      if (more_read) {
        EXPECT_EQ(batch->decoded->events.size(), app::DecodedEventPoster::kBatchMost);
      }
      for (const auto& event : batch->decoded->events) expect_next(&event.stream, nullptr);
    } else {
      const auto* event = app::get_if<app::message::Event>(&*message);
      ASSERT_TRUE(event && !event->decoded) << "message " << messages;
      expect_next(nullptr, &event->event);
    }
    if (messages++ % 41 == 0) kept.emplace_back(first, std::move(*message));
  }
  stream.join();
  ASSERT_EQ(at, expected.size());
  EXPECT_FALSE(more_read) << "the last batch says more was read";
  EXPECT_FALSE(receiver.try_recv()) << "a message more than the events sent";
  for (const auto& [from, message] : kept) {
    const auto* batch = app::get_if<app::message::EventBatch>(&message);
    if (!batch) continue;
    for (std::size_t i = 0; i < batch->decoded->events.size(); ++i)
      EXPECT_EQ(batch->decoded->events[i].stream, *expected[from + i].decoded)
          << "kept batch from event " << from << " changed while later ones were made";
  }
}

// The tasks as the pane lists them, without their moments: title and status, in order.
std::vector<std::string> shown_tasks(const app::AppModel& model) {
  std::vector<std::string> out;
  for (const auto& task : model.tasks)
    out.push_back(task.title + (task.status == app::TaskStatus::Running     ? " running"
                                : task.status == app::TaskStatus::Completed ? " completed"
                                                                            : " error"));
  return out;
}

// The tasks are made again only where what they read changes, on either road; after every event
// and every change made outside the stream, they are what a whole rebuild makes. The open session
// has a subagent c1 with its own c2, and the other session one of its own.
TEST_F(StreamedEvents, TheTasksAreWhatAWholeRebuildMakes) {
  using Change = std::function<void(app::AppModel&)>;
  const struct {
    const char* name;
    std::string event;  // or, when empty, a change made outside the stream
    Change change;
  } steps[] = {
      {"a part of the open session", part(text("m2", "p2", "World"), "ld"), {}},
      {"the subagent goes idle", status("c1", R"({"type":"idle"})"), {}},
      {"the subagent fails",
       wire("session.error",
            R"({"sessionID":"c1","error":{"name":"APIError","data":{"message":"down"}}})"),
       {}},
      {"a part of the failed subagent", part(text("m8", "p8", "Still", "c1")), {}},
      {"a retry of the other subagent",
       status("c2", R"({"type":"retry","attempt":1,"message":"busy","next":9})"),
       {}},
      {"a part of the retried subagent ends its banner", part(text("m9", "p9", "On", "c2")), {}},
      {"the failed subagent runs again", status("c1", R"({"type":"busy"})"), {}},
      {"a subagent's record: a new title, a newer update",
       session_record("c2", "Renamed child", R"(,"parentID":"c1")"),
       {}},
      {"a new subagent the list does not name yet",
       wire("session.created", session_info("c3", "New", R"(,"parentID":"s")")),
       {}},
      {"a subagent's todos and its prompt",
       todos("c1", R"([{"content":"Read","status":"pending","priority":"high","id":"1"}])"),
       {}},
      {"a subagent's prompt", user_record("m5", "c1", 5), {}},
      {"the subagent's idle event", wire("session.idle", R"({"sessionID":"c1"})"), {}},
      {"a subagent fails once more",
       wire("session.error", R"({"sessionID":"c2","error":{"name":"APIError"}})"),
       {}},
      {"its turn stopped", "", [](app::AppModel& m) { app::mark_turn_stopped(m, "c2"); }},
      {"its banner closed by hand", "",
       [](app::AppModel& m) { app::clear_session_banner(m, "c2"); }},
      {"a subagent renamed by hand", "",
       [](app::AppModel& m) { app::rename_session_entry(m, "c1", "By hand"); }},
      {"a subagent pinned", "", [](app::AppModel& m) { app::set_session_pinned(m, "c2", true); }},
      {"a subagent made here", "",
       [](app::AppModel& m) {
         app::add_made_session(
             m, app::blocking::Session{.id = "c4", .title = "Made", .parent_id = "s"});
       }},
      {"a subagent forgotten", "", [](app::AppModel& m) { m.forget_session("c2"); }},
  };
  for (app::Root* root : {&by_json, &decoded}) {
    open(*root);
    auto& sessions = root->model.sessions;
    sessions.push_back(app::SessionEntry{
        .id = "c1", .title = "Child", .running = true, .parent_id = "s", .updated = 3});
    sessions.push_back(app::SessionEntry{.id = "c2", .title = "Grandchild", .parent_id = "c1"});
    sessions.push_back(app::SessionEntry{.id = "o1", .title = "Other's", .parent_id = "t"});
    // The subagent was listed a minute before the test began, so that the one made here later
    // starts after it whatever the clock reads between the two: equal moments would keep the
    // session list's order instead.
    root->model.task_start_times["c1"] = app::now_unix_millis() - 60'000;
    root->model.refresh_session_list();
  }
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.event.empty()) {
      step.change(by_json.model);
      step.change(decoded.model);
    } else {
      json_road(by_json, step.event);
      app::handle_stream_text(decoded, step.event);
    }
    for (const app::Root* root : {&by_json, &decoded}) {
      app::AppModel whole = root->model;
      whole.rebuild_tasks();
      EXPECT_EQ(root->model.tasks, whole.tasks);
    }
    // The roads' clocks differ: the tasks are compared without the moments they read.
    EXPECT_EQ(shown_tasks(by_json.model), shown_tasks(decoded.model));
  }
  EXPECT_EQ(shown_tasks(decoded.model),
            (std::vector<std::string>{"By hand running", "Made completed"}))
      << "the other session's subagent is not listed, the forgotten one is gone";
}

}  // namespace
