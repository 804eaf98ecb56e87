// The event stream: a prompt's events in order, ids, heartbeats, the ticks marker, replay after a
// kill and a restart, and a benchmark's log played again.
#include "standin-engine/tests/support/engine_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

namespace standin::test {
namespace {

// Matches an idle event of whichever session sent it, which is enough for the tests that use it
// because each of them plays a single turn in a single session.
bool is_idle(const StreamEvent& event) { return event.type() == "session.idle"; }

std::vector<std::string> types(const std::vector<StreamEvent>& events) {
  std::vector<std::string> list;
  for (const auto& event : events) { list.push_back(event.type()); }
  return list;
}

TEST(Stream, APromptPlaysInOrderAndEndsIdle) {
  TempDir home;
  std::filesystem::create_directories(home.path / "project" / "src");
  Engine engine(home.path);
  ASSERT_TRUE(engine.started());
  // The reader opens before the session exists. Opened later, it could miss session.created, the
  // first entry of the head checked below.
  EventReader reader(engine.port);
  ASSERT_TRUE(reader.wait_for([](const StreamEvent& e) { return e.type() == "server.connected"; }));
  std::string session = create_session(engine, home.path / "project");
  prompt(engine, session, "Hello there");
  ASSERT_TRUE(reader.wait_for(is_idle));
  // At least one heartbeat arrives while the turn plays (they come every 200 ms here).
  ASSERT_TRUE(reader.wait_for([](const StreamEvent& e) { return e.type() == "server.heartbeat"; }));

  // A copy taken once the turn is over and a heartbeat was seen, so the checks below all look at
  // the same list while the reader goes on collecting.
  auto events = reader.events();
  EXPECT_EQ(events.front().type(), "server.connected");
  std::int64_t previous = 0;
  for (const auto& event : events) {
    // Heartbeats carry no id and take no part in the ordering check.
    if (event.type() == "server.heartbeat") {
      EXPECT_FALSE(event.id.has_value());
      continue;
    }
    ASSERT_TRUE(event.id.has_value()) << event.type();
    // server.connected has an id but is not an event of the sequence, so it is left out of the
    // comparison. The others must rise strictly from 0, which makes 1 the lowest id accepted; gaps
    // are not looked for here.
    if (event.type() != "server.connected") {
      EXPECT_GT(*event.id, previous);
      previous = *event.id;
      EXPECT_EQ(event.data["directory"], (home.path / "project").string()) << event.type();
    }
  }
  // Heartbeats come by the clock and may fall between two events of the turn. Without this filter
  // the fixed head and tail could not be compared.
  std::vector<std::string> list;
  for (const auto& type : types(events)) {
    if (type != "server.heartbeat" && type != "server.connected") list.push_back(type);
  }
  // Created, named after the prompt, the person's message, busy ... the answer ends, idle.
  const std::vector<std::string> head{"session.created",      "session.updated", "message.updated",
                                      "message.part.updated", "session.status",  "message.updated"};
  const std::vector<std::string> tail{"message.updated", "session.updated", "session.status",
                                      "session.idle"};
  // Six entries in the head and four in the tail ask for at least eleven events. The assertion
  // also keeps the iterator arithmetic below inside the list and stops head and tail from
  // overlapping.
  ASSERT_GT(list.size(), head.size() + tail.size());
  EXPECT_EQ(std::vector<std::string>(list.begin(), list.begin() + head.size()), head);
  EXPECT_EQ(std::vector<std::string>(list.end() - tail.size(), list.end()), tail);

  // The text arrives as deltas that add up to the stored text, with a code block in it.
  std::string streamed;
  // Collects one word for each update of a tool part, so the exact string expected below means one
  // tool call passing through three states once each. A second call or a repeated state would
  // lengthen it.
  std::string tool_states;
  for (const auto& event : events) {
    if (event.type() != "message.part.updated") continue;
    const Json& part = event.properties()["part"];
    // The person's own message is announced by a part update too, the fourth entry of the head.
    // Adding up only updates that carry a delta leaves the answer's text alone in the sum.
    if (part["type"] == "text" && event.properties().contains("delta"))
      streamed += event.properties()["delta"];
    if (part["type"] == "tool") tool_states += part["state"]["status"].get<std::string>() + " ";
  }
  EXPECT_EQ(tool_states, "pending running completed ");
  EXPECT_NE(streamed.find("```cpp"), std::string::npos);

  Answer messages = call(engine, "GET", "/session/" + session + "/message");
  ASSERT_EQ(messages.status, 200);
  // Exactly one question and one answer. It has to be an assertion because both are indexed below.
  ASSERT_EQ(messages.body.size(), 2u);
  EXPECT_EQ(messages.body[0]["info"]["role"], "user");
  EXPECT_EQ(messages.body[0]["parts"][0]["text"], "Hello there");
  const Json& assistant = messages.body[1];
  EXPECT_EQ(assistant["info"]["role"], "assistant");
  EXPECT_EQ(assistant["info"]["parentID"], messages.body[0]["info"]["id"]);
  EXPECT_TRUE(assistant["info"]["time"].contains("completed"));
  // The answer holds a tool part as well as text, so the text is looked up by type and not by
  // position.
  auto text = std::find_if(assistant["parts"].begin(), assistant["parts"].end(),
                           [](const Json& p) { return p["type"] == "text"; });
  ASSERT_NE(text, assistant["parts"].end());
  EXPECT_EQ((*text)["text"], streamed);
  EXPECT_EQ(call(engine, "GET", "/session/" + session + "/message?limit=1").body.size(), 1u);

  // Every message and part is one JSON file in the store, named after its id.
  std::filesystem::path storage = home.path / ".local/share/quelvarine/storage";
  // Messages lie under message/<session id>/ and their parts under part/<message id>/, so a part's
  // path does not name the session.
  for (const auto& message : messages.body) {
    std::string id = message["info"]["id"];
    EXPECT_TRUE(std::filesystem::is_regular_file(storage / "message" / session / (id + ".json")));
    for (const auto& part : message["parts"]) {
      EXPECT_TRUE(std::filesystem::is_regular_file(storage / "part" / id /
                                                   (part["id"].get<std::string>() + ".json")));
    }
  }
}

TEST(Stream, TicksMarkerEmitsExactlyThatManyPartUpdates) {
  TempDir home;
  Engine engine(home.path);
  ASSERT_TRUE(engine.started());
  EventReader reader(engine.port);
  std::string session = create_session(engine, home.path);
  prompt(engine, session, "ticks:25");
  // Idle closes the turn, so the updates counted below are complete.
  ASSERT_TRUE(reader.wait_for(is_idle));
  std::vector<std::string> deltas;
  for (const auto& event : reader.events()) {
    if (event.type() == "message.part.updated")
      deltas.push_back(event.properties().value("delta", "<none>"));
  }
  ASSERT_EQ(deltas.size(), 25u);
  for (std::size_t i = 0; i < deltas.size(); ++i) {
    // Ticks count from 1 and end in a space: deltas[0] is "tick 1 " and deltas[24] is "tick 25 ".
    EXPECT_EQ(deltas[i], "tick " + std::to_string(i + 1) + " ");
  }
}

// A streaming part is written behind (whole, and never far behind the stream); a settled one at
// once; a restart reads back exactly what was answered before.
TEST(Stream, StreamingPartsAreWrittenBehindAndWhole) {
  TempDir home;
  Json before;
  std::string session;
  {
    Engine engine(home.path);
    ASSERT_TRUE(engine.started());
    EventReader reader(engine.port);
    session = create_session(engine, home.path);
    prompt(engine, session, "ticks:60");
    std::string part_id;
    ASSERT_TRUE(reader.wait_for([&](const StreamEvent& e) {
      // The default covers events without a delta, and the trailing space belongs to the text
      // sent. The predicate also hands out the part's id; the search ends at the first match, so
      // the id comes from tick 20's own event.
      if (e.properties().value("delta", "") != "tick 20 ") return false;
      part_id = e.properties()["part"]["id"];
      return true;
    }));
    // Gives the delayed write time to reach the disk. The file must then hold tick 21, one more
    // than the tick waited for.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    auto messages = call(engine, "GET", "/session/" + session + "/message").body;
    std::string message_id = messages.back()["info"]["id"];
    auto file =
        home.path / ".local/share/quelvarine/storage/part" / message_id / (part_id + ".json");
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Parsing without exceptions turns a half-written file into a value that is not an object, so
    // the assertion fails and prints the text instead of the test ending in a throw.
    Json stored = Json::parse(text, nullptr, false);
    ASSERT_TRUE(stored.is_object()) << text;
    EXPECT_TRUE(std::string(stored["text"]).starts_with("tick 1 tick 2 ")) << text;
    EXPECT_NE(std::string(stored["text"]).find("tick 21 "), std::string::npos) << text;
    ASSERT_TRUE(reader.wait_for(is_idle));
    // Taken after idle, when the part is settled, and before the engine is ended. This is the
    // answer the restarted engine has to give again.
    before = call(engine, "GET", "/session/" + session + "/message").body;
    EXPECT_EQ(engine.terminate(), 0);
  }
  // Shares nothing with the first engine but the home folder, so what it answers comes from the
  // files there.
  Engine restarted(home.path);
  ASSERT_TRUE(restarted.started());
  EXPECT_EQ(call(restarted, "GET", "/session/" + session + "/message").body, before);
  // Makes sure the two equal answers hold the whole turn and are not both cut short.
  EXPECT_NE(before.back()["parts"][0]["text"].get<std::string>().find("tick 60 "),
            std::string::npos);
}

TEST(Stream, ReplaysAfterLastEventIdAcrossAKillAndARestart) {
  TempDir home;
  std::optional<std::int64_t> seen;
  std::string session;
  std::vector<std::int64_t> before_kill;
  {
    Engine engine(home.path);
    ASSERT_TRUE(engine.started());
    EventReader reader(engine.port);
    session = create_session(engine, home.path);
    // Many more ticks than the test waits for, so that the kill after tick 30 falls in the middle
    // of the turn.
    prompt(engine, session, "ticks:200");
    ASSERT_TRUE(reader.wait_for(
        [](const StreamEvent& e) { return e.properties().value("delta", "") == "tick 10 "; }));
    // Joins the reading thread, so the list is final and its last id is truly the last one this
    // client saw.
    reader.stop();
    for (const auto& event : reader.events()) {
      if (event.id && event.type() != "server.connected") before_kill.push_back(*event.id);
    }
    // The list cannot be empty here, since tick 10 has arrived.
    seen = before_kill.back();
    // More ticks go out after this client left; then the engine dies without warning.
    ASSERT_TRUE(EventReader(engine.port).wait_for([](const StreamEvent& e) {
      return e.properties().value("delta", "") == "tick 30 ";
    }));
    // SIGKILL leaves no chance to write anything on the way out, so what is replayed below had
    // already left the process.
    engine.kill_hard();
  }
  Engine restarted(home.path);
  ASSERT_TRUE(restarted.started());
  EventReader resumed(restarted.port, seen);
  // The first heartbeat is taken as the sign that the backlog has been delivered; only then is the
  // list copied.
  ASSERT_TRUE(
      resumed.wait_for([](const StreamEvent& e) { return e.type() == "server.heartbeat"; }));
  auto events = resumed.events();
  ASSERT_EQ(events.front().type(), "server.connected");
  // The greeting of a resumed stream carries the id the client asked to go on from, not a new one.
  // That is why it is left out of the replayed ids.
  EXPECT_EQ(events.front().id, seen);
  std::vector<std::int64_t> replayed;
  for (const auto& event : events) {
    if (event.id && event.type() != "server.connected") replayed.push_back(*event.id);
  }
  ASSERT_FALSE(replayed.empty());
  // Exactly the events after the id: no gap, nothing repeated, up to the kill.
  EXPECT_EQ(replayed.front(), *seen + 1);
  // Stricter than the rising order of the first test: when the client left at 14, the replay has
  // to read 15, 16, 17 and so on.
  for (std::size_t i = 1; i < replayed.size(); ++i) { EXPECT_EQ(replayed[i], replayed[i - 1] + 1); }
  // Ticks 11 to 30 alone make 20 events.
  EXPECT_GE(replayed.size(), 20u);
  // The turn the kill cut is closed as stopped, and its session told idle.
  ASSERT_TRUE(resumed.wait_for([&](const StreamEvent& e) {
    return e.type() == "session.idle" && e.properties()["sessionID"] == session;
  }));
  Answer cut = call(restarted, "GET", "/session/" + session + "/message");
  EXPECT_EQ(cut.body.back()["info"]["error"]["name"], "MessageAbortedError")
      << cut.body.dump().substr(0, 2000);
  // New events continue the ids, and the session survived.
  std::int64_t last = replayed.back();
  std::string again = create_session(restarted, home.path);
  // An event without an id compares as less than any number, so it cannot match. The bound also
  // rules out a session.created that belongs to the replay.
  ASSERT_TRUE(resumed.wait_for(
      [&](const StreamEvent& e) { return e.type() == "session.created" && e.id > last; }));
  Answer sessions = call(restarted, "GET", "/session?directory=" + home.path.string());
  // A set, because the order in which sessions are listed does not matter here.
  std::set<std::string> ids;
  for (const auto& s : sessions.body) ids.insert(s["id"].get<std::string>());
  EXPECT_EQ(ids, (std::set<std::string>{session, again}));
}

// A log handed over is played again in order with new ids, and what its events tell of is in the
// store by the time they arrive: a client reading what it heard of finds it.
TEST(Stream, ALogPlayedAgainLeavesWhatItTellsOfInTheStore) {
  TempDir home;
  Engine engine(home.path);
  ASSERT_TRUE(engine.started());
  EventReader reader(engine.port);
  const std::string session = create_session(engine, home.path);
  // Builds a line in the shape the stream itself uses, so a replayed event's data can be compared
  // with its log line as text.
  auto envelope = [&](const std::string& type, const Json& properties) {
    return Json{{"directory", home.path.string()},
                {"payload", {{"type", type}, {"properties", properties}}}}
        .dump();
  };
  // The ids stay the same from call to call, so the two updates below speak of one part. Each
  // carries the whole text so far, while its delta holds only what was added: "Hel", then "lo" to
  // make "Hello".
  auto text = [&](const std::string& words) {
    return Json{{"id", "prt_r1"},
                {"sessionID", session},
                {"messageID", "msg_r1"},
                {"type", "text"},
                {"text", words}};
  };
  // Starts from the session as the engine reports it and changes the title alone, so the replayed
  // update carries complete session info.
  auto info = call(engine, "GET", "/session/" + session).body;
  info["title"] = "Replayed";
  const std::vector<std::string> log{
      envelope("message.updated",
               {{"info", {{"id", "msg_r1"}, {"sessionID", session}, {"role", "user"}}}}),
      envelope("message.part.updated", {{"part", text("Hel")}, {"delta", "Hel"}}),
      envelope("message.part.updated", {{"part", text("Hello")}, {"delta", "lo"}}),
      envelope(
          "todo.updated",
          {{"sessionID", session},
           {"todos", Json::array({{{"id", "1"}, {"content", "Read"}, {"status", "pending"}}})}}),
      envelope("session.updated", {{"info", info}})};
  std::string body;
  for (const auto& line : log) body += line + "\n";
  // The refused log comes first on purpose: the count of 5 that follows shows nothing of it was
  // kept.
  EXPECT_EQ(call(engine, "POST", "/standin/replay/log", "{not an envelope}\n").status, 400);
  EXPECT_EQ(call(engine, "POST", "/standin/replay/log", body).body, Json({{"kept", 5}}));
  // Handing over and playing are two steps. The first request only keeps the lines; this one sends
  // them out.
  EXPECT_EQ(call(engine, "POST", "/standin/replay").body, Json({{"published", 5}}));
  ASSERT_TRUE(reader.wait_for([](const StreamEvent& e) {
    // The title tells this update from one the engine sends of its own accord. It is the last line
    // of the log, so the other four have arrived before it.
    return e.type() == "session.updated" && e.properties()["info"]["title"] == "Replayed";
  }));
  std::vector<std::string> played;
  for (const auto& event : reader.events())
    if (event.id && event.type() != "server.connected" && event.type() != "server.heartbeat")
      played.push_back(event.data.dump());
  ASSERT_GE(played.size(), log.size());
  // Creating the session put events on the stream too, so only the last five are compared. The
  // size check above keeps the subtraction in range.
  EXPECT_EQ(std::vector<std::string>(played.end() - static_cast<std::ptrdiff_t>(log.size()),
                                     played.end()),
            log);
  const Json messages = call(engine, "GET", "/session/" + session + "/message").body;
  ASSERT_EQ(messages.size(), 1u) << messages.dump();
  EXPECT_EQ(messages[0]["info"]["role"], "user");
  // The second update took the place of the first; "Hel" would mean that it was lost.
  EXPECT_EQ(messages[0]["parts"][0]["text"], "Hello");
  EXPECT_EQ(call(engine, "GET", "/session/" + session + "/todo").body[0]["content"], "Read");
  EXPECT_EQ(call(engine, "GET", "/session/" + session).body["title"], "Replayed");
  // Nothing is left to play once a log went out.
  EXPECT_EQ(call(engine, "POST", "/standin/replay").body, Json({{"published", 0}}));
}

}  // namespace
}  // namespace standin::test
