// The marker words of a prompt: permission, question, todo, error, read, tools, and stopping a
// turn.
#include "standin-engine/tests/support/engine_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace standin::test {
namespace {

// Each test sends a prompt whose words pick the scripted steps, waits on the event stream for the
// turn to reach a known point, then checks the recorded events against what the engine answers
// over HTTP. The fixture gives every test its own folder, engine, event reader and session. The
// reader gathers events for the whole test, so counts run on across turns: a second turn is
// awaited as the second "session.idle". The helpers that look for a last state or message scan
// that same record and mean something only once the turn is idle.
bool is_idle(const StreamEvent& event) { return event.type() == "session.idle"; }

// The end of the turn of that session, not of a subagent's beside it.
std::function<bool(const StreamEvent&)> idle_of(const std::string& session) {
  // The session id is captured by value, so the predicate stays usable after the caller's string
  // is gone.
  return [session](const StreamEvent& e) {
    return is_idle(e) && e.properties().value("sessionID", "") == session;
  };
}

class Markers : public ::testing::Test {
 protected:
  // A fatal failure in here keeps the test body from running, so tests may use the engine and the
  // session without checking them again.
  void SetUp() override {
    project = home.path / "project";
    std::filesystem::create_directories(project);
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // engine starts. The tools test later compares this file byte for byte.
    std::ofstream(project / "notes.md") << "# Notes\nfirst line\n";
    // Lies one level above the project, so "../secret.txt" reaches it. The read test searches
    // every result for this text.
    std::ofstream(home.path / "secret.txt") << "not for the agent\n";
    // The link's own path is inside the project while its target is outside, so only a check on
    // the resolved path can refuse it.
    std::filesystem::create_symlink(home.path / "secret.txt", project / "link.txt");
    engine = std::make_unique<Engine>(home.path);
    ASSERT_TRUE(engine->started());
    // Opened before the session exists and before any prompt, so that a turn's early events are
    // not missed.
    reader = std::make_unique<EventReader>(engine->port);
    session = create_session(*engine, project);
  }

  // The tool part's last state, and the final assistant message.
  Json last_tool_state() const {
    Json state;
    // Later events overwrite earlier ones, so the last update wins. Sessions are not told apart,
    // and the state stays null when no tool part was seen.
    for (const auto& event : reader->events()) {
      if (event.type() == "message.part.updated" && event.properties()["part"]["type"] == "tool") {
        state = event.properties()["part"]["state"];
      }
    }
    return state;
  }
  Json last_assistant() const {
    Json info;
    for (const auto& event : reader->events()) {
      if (event.type() == "message.updated" && event.properties()["info"]["role"] == "assistant") {
        info = event.properties()["info"];
      }
    }
    return info;
  }
  std::string answer_text() const {
    // The answer is held in a named variable because the loop below walks a reference into its
    // body.
    Answer messages = call(*engine, "GET", "/session/" + session + "/message");
    // The last message in the list is the newest turn's answer. Its first text part is returned,
    // or an empty string if it has none.
    for (const auto& part : messages.body.back()["parts"]) {
      if (part["type"] == "text") return part["text"];
    }
    return "";
  }

  // Members are destroyed in reverse order: the reader goes before the engine it listens to, and
  // the engine before the folder it runs in.
  TempDir home;
  std::filesystem::path project;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<EventReader> reader;
  std::string session;
};

TEST_F(Markers, PermissionRepliesDecideTheToolStep) {
  struct Case {
    const char* reply;
    const char* status;
  };
  std::size_t round = 0;
  // "always" has to come last: after it the session is no longer asked, and a further round would
  // wait in vain for "permission.asked".
  for (const Case& c :
       {Case{"once", "completed"}, Case{"reject", "error"}, Case{"always", "completed"}}) {
    ++round;
    prompt(*engine, session, "ask permission first");
    ASSERT_TRUE(reader->wait_count("permission.asked", round)) << c.reply;
    Answer waiting = call(*engine, "GET", "/permission?directory=" + project.string());
    // Exactly one entry also shows that the request of the round before is no longer pending.
    ASSERT_EQ(waiting.body.size(), 1u) << c.reply;
    const Json& asked = waiting.body[0];
    EXPECT_EQ(asked["sessionID"], session);
    EXPECT_TRUE(asked["tool"].contains("callID"));
    std::string path = "/permission/" + asked["id"].get<std::string>() + "/reply";
    // An unknown reply is refused without using up the request: the valid reply to the same id
    // just below still gets 200.
    EXPECT_EQ(call(*engine, "POST", path, Json{{"reply", "maybe"}}.dump()).status, 400);
    Answer replied = call(*engine, "POST", path, Json{{"reply", c.reply}}.dump());
    EXPECT_EQ(replied.status, 200);
    EXPECT_EQ(replied.body, Json(true));
    // The tool's state is read only after the turn is idle; before that, the last update could
    // still be an unfinished one.
    ASSERT_TRUE(reader->wait_count("session.idle", round)) << c.reply;
    EXPECT_EQ(last_tool_state()["status"], c.status) << c.reply;
    EXPECT_TRUE(call(*engine, "GET", "/permission").body.empty());
    EXPECT_EQ(reader->count("permission.replied"), round);
  }
  // After "always" the session is not asked again.
  prompt(*engine, session, "permission once more");
  // round is 3 here, so this waits for the fourth idle while the count of questions asked must
  // remain 3.
  ASSERT_TRUE(reader->wait_count("session.idle", round + 1));
  EXPECT_EQ(reader->count("permission.asked"), round);
  EXPECT_EQ(last_tool_state()["status"], "completed");
}

TEST_F(Markers, QuestionWaitsForTheAnswerAndQuotesIt) {
  prompt(*engine, session, "a question for you");
  ASSERT_TRUE(reader->wait_for([](const StreamEvent& e) { return e.type() == "question.asked"; }));
  Answer waiting = call(*engine, "GET", "/question");
  ASSERT_EQ(waiting.body.size(), 1u);
  const Json& request = waiting.body[0];
  EXPECT_EQ(request["questions"][0]["options"][0]["label"], "Short");
  std::string id = request["id"];
  // Answers are a list of label lists, [["Thorough"]] for one question with one choice. A bare
  // string gets 400 and leaves the question open for the next call.
  EXPECT_EQ(call(*engine, "POST", "/question/" + id + "/reply", R"({"answers":"Short"})").status,
            400);
  EXPECT_EQ(
      call(*engine, "POST", "/question/" + id + "/reply", R"({"answers":[["Thorough"]]})").status,
      200);
  ASSERT_TRUE(reader->wait_for(is_idle));
  EXPECT_TRUE(reader->wait_for([&](const StreamEvent& e) {
    return e.type() == "question.replied" &&
           e.properties()["answers"] == Json::parse(R"([["Thorough"]])");
  }));
  EXPECT_NE(answer_text().find("You chose: Thorough."), std::string::npos);
  // An answered question is gone, so rejecting it afterwards finds nothing.
  EXPECT_EQ(call(*engine, "POST", "/question/" + id + "/reject").status, 404);
}

// Rejecting is not aborting: the turn carries on, writes a text that mentions the missing answer,
// and then goes idle.
TEST_F(Markers, RejectedQuestionStillEndsTheTurn) {
  prompt(*engine, session, "question");
  ASSERT_TRUE(reader->wait_for([](const StreamEvent& e) { return e.type() == "question.asked"; }));
  std::string id = call(*engine, "GET", "/question").body[0]["id"];
  EXPECT_EQ(call(*engine, "POST", "/question/" + id + "/reject").body, Json(true));
  ASSERT_TRUE(reader->wait_for(is_idle));
  EXPECT_TRUE(
      reader->wait_for([](const StreamEvent& e) { return e.type() == "question.rejected"; }));
  EXPECT_NE(answer_text().find("did not answer"), std::string::npos);
}

TEST_F(Markers, TodoListIsUpdatedAsTheTurnGoes) {
  prompt(*engine, session, "keep a todo list");
  ASSERT_TRUE(reader->wait_for(is_idle));
  std::vector<std::string> first_statuses;
  for (const auto& event : reader->events()) {
    if (event.type() == "todo.updated")
      first_statuses.push_back(event.properties()["todos"][0]["status"]);
  }
  // Only the first of the three items is followed: it is in progress in the first update and
  // completed in the three after it.
  EXPECT_EQ(first_statuses,
            (std::vector<std::string>{"in_progress", "completed", "completed", "completed"}));
  // Each list is the agent's todowrite call, standing in the answer where the list changed.
  std::vector<std::string> written;
  const Answer messages = call(*engine, "GET", "/session/" + session + "/message");
  // value() with a default is used because parts of other types need not have a "tool" key.
  for (const auto& part : messages.body.back()["parts"])
    if (part.value("tool", "") == "todowrite")
      written.push_back(part["state"]["input"]["todos"][0]["status"]);
  EXPECT_EQ(written, first_statuses);
  Answer todos = call(*engine, "GET", "/session/" + session + "/todo");
  ASSERT_EQ(todos.body.size(), 3u);
  for (const auto& todo : todos.body) {
    EXPECT_EQ(todo["status"], "completed");
    EXPECT_TRUE(todo.contains("priority") && todo.contains("id") && todo.contains("content"));
  }
}

TEST_F(Markers, ToolsMarkerPlaysOneStepOfEachKindAndChangesNothing) {
  prompt(*engine, session, "show the tools");
  // The task step starts a subagent whose session goes idle too, so waiting for just any idle
  // could end too early.
  ASSERT_TRUE(reader->wait_for(idle_of(session)));
  Answer messages = call(*engine, "GET", "/session/" + session + "/message");
  std::vector<std::string> tools;
  Json task;
  for (const auto& part : messages.body.back()["parts"]) {
    if (part["type"] != "tool") continue;
    tools.push_back(part["tool"]);
    EXPECT_EQ(part["state"]["status"], "completed") << part["tool"];
    if (part["tool"] == "task") task = part["state"];
  }
  EXPECT_EQ(tools, (std::vector<std::string>{"list", "bash", "bash", "read", "edit", "write",
                                             "todowrite", "task"}));
  ASSERT_TRUE(task.is_object());
  Answer child =
      call(*engine, "GET", "/session/" + task["metadata"]["sessionId"].get<std::string>());
  EXPECT_EQ(child.body["parentID"], session);
  // The subagent plays a turn of its own: its brief, then its answer.
  const std::string child_id = child.body["id"];
  // The child's turn has its own end, which may come after the parent's, so its messages are read
  // only after this second wait.
  ASSERT_TRUE(reader->wait_for(idle_of(child_id)));
  Answer child_messages = call(*engine, "GET", "/session/" + child_id + "/message");
  ASSERT_EQ(child_messages.body.size(), 2u);
  EXPECT_EQ(child_messages.body[0]["parts"][0]["text"], "Look at the folder and report.");
  EXPECT_EQ(child_messages.body[1]["info"]["role"], "assistant");
  EXPECT_NE(task["output"].get<std::string>().find("<task_metadata>"), std::string::npos);
  for (const auto& part : messages.body.back()["parts"]) {
    if (part.value("tool", "") != "read") continue;
    const std::string read = part["state"]["input"]["filePath"];
    EXPECT_NE(read.find("notes.md"), std::string::npos) << "a link is never followed: " << read;
  }
  EXPECT_FALSE(std::filesystem::exists(project / "NOTES.md")) << "the write is only reported";
  std::ifstream notes(project / "notes.md");
  // The same bytes that SetUp wrote: the edit step, like the write step, reports a change without
  // making it.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes), {}), "# Notes\nfirst line\n");
}

TEST_F(Markers, ErrorMarkerEndsTheTurnWithAnError) {
  prompt(*engine, session, "please end in an error");
  ASSERT_TRUE(reader->wait_for(is_idle));
  ASSERT_TRUE(reader->wait_for([](const StreamEvent& e) { return e.type() == "session.error"; }));
  // The failure is kept on the assistant message as well as sent as an event.
  EXPECT_EQ(last_assistant()["error"]["name"], "UnknownError");
  EXPECT_TRUE(last_assistant()["error"]["data"]["message"].is_string());
}

TEST_F(Markers, RemovedPartsAndMessagesLeaveTheStoreAndTheDiffIsKept) {
  EXPECT_TRUE(call(*engine, "GET", "/session/" + session + "/diff").body.empty());
  prompt(*engine, session, "remove the draft and show the diff");
  ASSERT_TRUE(reader->wait_for(is_idle));
  std::set<std::string> removed_parts, removed_messages;
  for (const auto& event : reader->events()) {
    if (event.type() == "message.part.removed") removed_parts.insert(event.properties()["partID"]);
    if (event.type() == "message.removed") removed_messages.insert(event.properties()["messageID"]);
  }
  ASSERT_EQ(removed_parts.size(), 1u);
  ASSERT_EQ(removed_messages.size(), 1u);
  Answer messages = call(*engine, "GET", "/session/" + session + "/message");
  ASSERT_EQ(messages.body.size(), 2u);  // the person's and the answer; the discarded one is gone
  for (const auto& message : messages.body) {
    // The ids announced as removed are checked against the stored messages, so an event without
    // the matching removal fails here.
    EXPECT_EQ(removed_messages.count(message["info"]["id"]), 0u);
    for (const auto& part : message["parts"]) EXPECT_EQ(removed_parts.count(part["id"]), 0u);
  }
  Answer diff = call(*engine, "GET", "/session/" + session + "/diff");
  ASSERT_EQ(diff.body.size(), 1u);
  // This turn read no file, so the diff names a fixed example file instead.
  EXPECT_EQ(diff.body[0]["file"], "src/example.cpp");
  EXPECT_EQ(diff.body[0]["additions"], 1);
  // A turn that read a file says it changed that one.
  prompt(*engine, session, "read:notes.md diff");
  ASSERT_TRUE(reader->wait_count("session.idle", 2));
  diff = call(*engine, "GET", "/session/" + session + "/diff");
  // Still one entry: the second turn's diff takes the place of the first one's and is not added to
  // it.
  ASSERT_EQ(diff.body.size(), 1u);
  EXPECT_EQ(diff.body[0]["file"], "notes.md");
}

TEST_F(Markers, ReadStaysInsideTheProjectFolder) {
  struct Case {
    std::string path;
    const char* status;
    const char* found;  // in the output or the error
  };
  // Three ways out of the folder are tried: climbing with "..", an absolute path and a link. The
  // missing file is inside the folder, so it fails at opening and not at the boundary.
  const std::vector<Case> cases{
      {"notes.md", "completed", "first line"},
      {"../secret.txt", "error", "outside the project folder"},
      {(home.path / "secret.txt").string(), "error", "outside the project folder"},
      {"link.txt", "error", "outside the project folder"},
      {"missing.txt", "error", "cannot be opened"},
  };
  std::size_t round = 0;
  for (const auto& c : cases) {
    prompt(*engine, session, "read:" + c.path);
    // round is raised before the wait, so the first case waits for one idle and the fifth for
    // five.
    ASSERT_TRUE(reader->wait_count("session.idle", ++round)) << c.path;
    Json state = last_tool_state();
    EXPECT_EQ(state["status"], c.status) << c.path;
    // A completed state carries "output" and a failed one "error"; whichever is there becomes the
    // text to search.
    std::string text = state.value("output", state.value("error", ""));
    EXPECT_NE(text.find(c.found), std::string::npos) << c.path << ": " << text;
    EXPECT_EQ(text.find("not for the agent"), std::string::npos) << c.path;
  }
}

TEST_F(Markers, AbortStopsARunningTurn) {
  prompt(*engine, session, "ticks:2000");
  // The third of 2000 ticks shows that the turn is running and still far from its end when the
  // abort arrives.
  ASSERT_TRUE(reader->wait_for(
      [](const StreamEvent& e) { return e.properties().value("delta", "") == "tick 3 "; }));
  Answer aborted = call(*engine, "POST", "/session/" + session + "/abort");
  EXPECT_EQ(aborted.status, 200);
  EXPECT_EQ(aborted.body, Json(true));
  ASSERT_TRUE(reader->wait_for(is_idle));
  EXPECT_EQ(last_assistant()["error"]["name"], "MessageAbortedError");
  // A stopped permission wait ends the same way, and its request is gone.
  prompt(*engine, session, "permission");
  ASSERT_TRUE(
      reader->wait_for([](const StreamEvent& e) { return e.type() == "permission.asked"; }));
  call(*engine, "POST", "/session/" + session + "/abort");
  ASSERT_TRUE(reader->wait_count("session.idle", 2));
  EXPECT_TRUE(call(*engine, "GET", "/permission").body.empty());
  // No reply was posted in this test, so the one event counted comes from the abort itself.
  EXPECT_EQ(reader->count("permission.replied"), 1u);  // so the card goes away
  EXPECT_EQ(last_tool_state()["status"], "error");
}

}  // namespace
}  // namespace standin::test
