// Sessions over HTTP: create, list, change, delete; queued prompts; commands; the catalogue.
#include "standin-engine/tests/support/engine_process.h"
#include "standin-engine/tests/support/raw_socket.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <regex>
#include <thread>

namespace standin::test {
namespace {

// Drives the session routes of a running engine and compares its answers, its event stream and, in
// places, its files. Each test starts its own engine on its own TempDir. A prompt returns before
// its turn has run, so tests count session.idle events before they read the messages. The later
// tests use /standin/test-control to delay, refuse or hold coming requests; a held call runs on a
// second thread or a raw socket while the test polls the held count and then posts the release.
// query_dir percent-encodes a folder for the query string, so "a b" survives the trip.
std::string query_dir(const std::filesystem::path& dir) {
  return "directory=" + httplib::detail::encode_query_param(dir.string());
}

TEST(Sessions, CreateListChangeAndDelete) {
  TempDir home;
  Engine engine(home.path);
  ASSERT_TRUE(engine.started());
  const auto a = home.path / "a b";  // a folder name that needs encoding
  const auto b = home.path / "b";

  Answer made = call(engine, "POST", "/session?" + query_dir(a), R"({"title":"First"})");
  ASSERT_EQ(made.status, 200);
  const Json& session = made.body;
  for (const char* key : {"id", "projectID", "directory", "title", "version", "time"}) {
    EXPECT_TRUE(session.contains(key)) << key;
  }
  EXPECT_EQ(session["directory"], a.string());
  EXPECT_EQ(session["title"], "First");
  EXPECT_EQ(session["version"], "0.1.198");
  std::string id = session["id"];

  std::string other = create_session(engine, b);
  // An id given by the caller is kept as it stands; using it a second time is a conflict, 409, and
  // does not replace the session.
  std::string second_in_a =
      call(engine, "POST", "/session?" + query_dir(a), R"({"id":"ses_mine","title":"Second"})")
          .body["id"];
  EXPECT_EQ(second_in_a, "ses_mine");
  EXPECT_EQ(call(engine, "POST", "/session?" + query_dir(a), R"({"id":"ses_mine"})").status, 409);
  EXPECT_NE(other, id);

  // The ids are compared as a vector, so their order counts as well as their presence.
  struct ListCase {
    std::string query;
    std::vector<std::string> ids;
  };
  // Newest first; only the folder asked for; archived ones only when asked for.
  ASSERT_EQ(
      call(engine, "PATCH", "/session/" + id, R"({"title":"Renamed","permissionMode":"plan"})")
          .status,
      200);
  // The rename just made puts id first although it is the oldest session: order follows the last
  // change, not creation. So the list without a folder runs id, ses_mine, other. The search
  // "renam" finds "Renamed", so it takes part of a title and ignores case, and limit=1 keeps the
  // first of the sorted list.
  const std::vector<ListCase> lists{
      {query_dir(a), {id, "ses_mine"}},       {query_dir(b), {other}},
      {query_dir(a) + "&search=renam", {id}}, {query_dir(a) + "&limit=1", {id}},
      {"", {id, "ses_mine", other}},
  };
  for (const auto& c : lists) {
    Answer list = call(engine, "GET", "/session?" + c.query);
    std::vector<std::string> ids;
    for (const auto& s : list.body) ids.push_back(s["id"]);
    EXPECT_EQ(ids, c.ids) << c.query;
  }
  Answer got = call(engine, "GET", "/session/" + id);
  EXPECT_EQ(got.body["title"], "Renamed");
  EXPECT_EQ(got.body["permissionMode"], "plan");
  // Not strictly greater, since a creation and a change can carry the same time stamp.
  EXPECT_GE(got.body["time"]["updated"].get<double>(), got.body["time"]["created"].get<double>());

  // Archiving is a time set on the session, so a number is taken and a string is refused with 400.
  // Folder a holds two sessions: the plain list falls to one, and include_archived brings back
  // both.
  ASSERT_EQ(call(engine, "PATCH", "/session/" + id, R"({"time":{"archived":5}})").status, 200);
  EXPECT_EQ(call(engine, "GET", "/session?" + query_dir(a)).body.size(), 1u);
  EXPECT_EQ(call(engine, "GET", "/session?" + query_dir(a) + "&include_archived=true").body.size(),
            2u);
  EXPECT_EQ(call(engine, "PATCH", "/session/" + id, R"({"time":{"archived":"soon"}})").status, 400);

  // The reader is there before the delete is sent, so the event cannot go out before anyone
  // listens.
  EventReader reader(engine.port);
  Answer deleted = call(engine, "DELETE", "/session/" + id);
  EXPECT_EQ(deleted.status, 200);
  EXPECT_EQ(deleted.body, Json(true));
  EXPECT_TRUE(reader.wait_for([&](const StreamEvent& e) {
    return e.type() == "session.deleted" && e.properties()["info"]["id"] == id;
  }));
  EXPECT_EQ(call(engine, "GET", "/session/" + id).status, 404);
  // The record must go from disk too, because sessions are loaded from these files and a leftover
  // would bring the session back.
  EXPECT_FALSE(std::filesystem::exists(home.path / ".local/share/quelvarine/storage/session" /
                                       (id + ".json")));
}

TEST(Sessions, PromptsOfOneSessionRunOneAfterAnother) {
  TempDir home;
  Engine engine(home.path);
  ASSERT_TRUE(engine.started());
  EventReader reader(engine.port);
  std::string id = create_session(engine, home.path);
  // Until its first prompt a session bears the engine's default title: the time with its
  // milliseconds, in UTC.
  const std::string made = call(engine, "GET", "/session/" + id).body["title"];
  EXPECT_TRUE(
      std::regex_match(made, std::regex(R"(New session - \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")))
      << made;
  // The text has two lines to show that the title takes just the first. Neither prompt waits for a
  // turn to end, so the second can arrive while the first still runs.
  prompt(engine, id, "first prompt of the day\nsecond line");
  prompt(engine, id, "ticks:3");
  ASSERT_TRUE(reader.wait_count("session.idle", 2));
  std::vector<std::string> statuses;
  for (const auto& event : reader.events()) {
    if (event.type() == "session.status") statuses.push_back(event.properties()["status"]["type"]);
  }
  // Strict alternation is the proof that the turns do not overlap: two turns at once would show
  // busy, busy.
  EXPECT_EQ(statuses, (std::vector<std::string>{"busy", "idle", "busy", "idle"}));
  // The first prompt names the session.
  EXPECT_EQ(call(engine, "GET", "/session/" + id).body["title"], "first prompt of the day");
  // Two prompts, each with the person's message and its answer, make four.
  EXPECT_EQ(call(engine, "GET", "/session/" + id + "/message").body.size(), 4u);

  // Each body breaks one rule: no parts, parts that are no array, a part without a type, a text
  // part without text, a message id with a path in it, a model without its modelID.
  for (const char* body : {R"({})", R"({"parts":"hi"})", R"({"parts":[{"text":"no type"}]})",
                           R"({"parts":[{"type":"text"}]})", R"({"parts":[],"messageID":"../x"})",
                           R"({"parts":[],"model":{"providerID":"p"}})"}) {
    EXPECT_EQ(call(engine, "POST", "/session/" + id + "/prompt_async", body).status, 400) << body;
  }
}

TEST(Sessions, CommandsAndTheCatalogue) {
  TempDir home;
  Engine engine(home.path);
  ASSERT_TRUE(engine.started());
  std::string id = create_session(engine, home.path);

  Answer commands = call(engine, "GET", "/command");
  ASSERT_TRUE(commands.body.is_array());
  for (const auto& command : commands.body) {
    EXPECT_TRUE(command["name"].is_string() && command["hints"].is_array());
  }
  // This route answers with the finished assistant message, so no wait for session.idle is needed.
  // The quoted words in the reply show that the arguments reached the command.
  Answer ran = call(engine, "POST", "/session/" + id + "/command",
                    R"({"command":"explain","arguments":"the build"})");
  ASSERT_EQ(ran.status, 200);
  EXPECT_EQ(ran.body["info"]["role"], "assistant");
  EXPECT_NE(ran.body["parts"][0]["text"].get<std::string>().find("\"the build\""),
            std::string::npos);
  // An unknown command is 404, as for a missing thing, while a body without arguments is 400.
  EXPECT_EQ(
      call(engine, "POST", "/session/" + id + "/command", R"({"command":"nope","arguments":""})")
          .status,
      404);
  EXPECT_EQ(call(engine, "POST", "/session/" + id + "/command", R"({"command":"review"})").status,
            400);
  // Just the command that ran left its pair of messages; the two refused ones added nothing.
  EXPECT_EQ(call(engine, "GET", "/session/" + id + "/message").body.size(), 2u);

  Answer agents = call(engine, "GET", "/agent");
  ASSERT_FALSE(agents.body.empty());
  for (const auto& agent : agents.body) {
    for (const char* key : {"name", "mode", "permission", "options"})
      EXPECT_TRUE(agent.contains(key)) << key;
  }
  Answer providers = call(engine, "GET", "/provider");
  // These checks must come before the indexing below: operator[] on a Json that is not const adds
  // a missing key, and contains would then find it.
  for (const char* key : {"all", "default", "connected"})
    EXPECT_TRUE(providers.body.contains(key)) << key;
  const Json& model = providers.body["all"][0]["models"]["scripted"];
  for (const char* key : {"id", "providerID", "api", "name", "capabilities", "cost", "limit",
                          "status", "options", "headers", "release_date"}) {
    EXPECT_TRUE(model.contains(key)) << key;
  }
  Answer configured = call(engine, "GET", "/config/providers");
  EXPECT_EQ(configured.body["default"]["standin"], "scripted");
  // A session with no changes and no tasks gives empty arrays, neither null nor an error.
  EXPECT_EQ(call(engine, "GET", "/session/" + id + "/diff").body, Json::array());
  EXPECT_EQ(call(engine, "GET", "/session/" + id + "/todo").body, Json::array());
  EXPECT_EQ(call(engine, "GET", "/memory").body["status"], "builtin");
  // The answer repeats query and dryRun beside the empty list. The query is required, so leaving
  // it out is 400 even for a dry run.
  EXPECT_EQ(call(engine, "POST", "/memory/forget", R"({"query":"x","dryRun":true})").body,
            Json::parse(R"({"query":"x","dryRun":true,"memories":[]})"));
  EXPECT_EQ(call(engine, "POST", "/memory/forget", R"({"dryRun":true})").status, 400);
  EXPECT_EQ(call(engine, "PUT", "/auth/standin", R"({"type":"api","key":"k"})").body, Json(true));
  // The key alone is not enough: without a type the credentials are refused.
  EXPECT_EQ(call(engine, "PUT", "/auth/standin", R"({"key":"k"})").status, 400);
  EXPECT_EQ(call(engine, "POST", "/mcp/browser/connect").body, Json(false));
}

}  // namespace
}  // namespace standin::test

namespace standin::test {
namespace {

TEST(Sessions, ForkRevertAndFindFiles) {
  TempDir home;
  // The files exist before the engine starts, so the searches at the end do not depend on it
  // noticing new ones.
  std::filesystem::create_directories(home.path / "src" / "deep");
  std::ofstream(home.path / "src" / "deep" / "Widget.cpp") << "x";
  std::ofstream(home.path / "README.md") << "x";
  Engine engine(home.path);
  ASSERT_TRUE(engine.started());
  EventReader reader(engine.port);
  std::string id = create_session(engine, home.path);
  prompt(engine, id, "ticks:2");
  prompt(engine, id, "ticks:3");
  ASSERT_TRUE(reader.wait_count("session.idle", 2));
  Answer messages = call(engine, "GET", "/session/" + id + "/message");
  // The order is user, assistant, user, assistant, so index 1 is the answer to the first prompt.
  ASSERT_EQ(messages.body.size(), 4u);
  std::string first_answer = messages.body[1]["info"]["id"];

  // A fork at a message takes everything up to it and that message too: here two of the four.
  Answer fork =
      call(engine, "POST", "/session/" + id + "/fork", Json{{"messageID", first_answer}}.dump());
  ASSERT_EQ(fork.status, 200);
  EXPECT_FALSE(fork.body.contains("parentID")) << "a fork stands on its own, it is no child";
  Answer copied =
      call(engine, "GET", "/session/" + fork.body["id"].get<std::string>() + "/message");
  ASSERT_EQ(copied.body.size(), 2u);
  EXPECT_EQ(copied.body[1]["parts"][0]["text"], messages.body[1]["parts"][0]["text"]);
  // Copies get ids of their own, and the parentID of the copied answer must be moved to the copied
  // question; left as it was, it would point into the session the fork came from.
  EXPECT_NE(copied.body[1]["info"]["id"], first_answer);
  EXPECT_EQ(copied.body[1]["info"]["parentID"], copied.body[0]["info"]["id"]);
  EXPECT_EQ(call(engine, "POST", "/session/" + id + "/fork", R"({"messageID":"msg_nope"})").status,
            404);

  // A revert leaves a mark on the session that names the chosen message, and unrevert takes the
  // whole key away, so contains is the right test and not a look for null.
  Answer reverted =
      call(engine, "POST", "/session/" + id + "/revert", Json{{"messageID", first_answer}}.dump());
  EXPECT_EQ(reverted.body["revert"]["messageID"], first_answer);
  EXPECT_FALSE(call(engine, "POST", "/session/" + id + "/unrevert").body.contains("revert"));
  EXPECT_EQ(call(engine, "POST", "/session/" + id + "/summarize",
                 R"({"providerID":"standin","modelID":"scripted"})")
                .body,
            Json(true));

  std::string in_home =
      "/find/file?directory=" + httplib::detail::encode_query_param(home.path.string());
  // The match ignores case, and the path is relative to the directory asked for, not to the disk
  // root.
  EXPECT_EQ(call(engine, "GET", in_home + "&query=widget").body,
            Json::parse(R"(["src/deep/Widget.cpp"])"));
  // With type=directory the answer lists folders, marked by a slash at the end; src/ is missing
  // because its own path does not contain "deep".
  EXPECT_EQ(call(engine, "GET", in_home + "&query=deep&type=directory").body,
            Json::parse(R"(["src/deep/"])"));
  // A search without a query is a bad request, not a listing of everything.
  EXPECT_EQ(call(engine, "GET", in_home).status, 400);
}

TEST(Sessions, FindFileListsLinksByTheirPathInTheProject) {
  TempDir home;
  std::filesystem::create_directories(home.path / "outside");
  std::filesystem::create_directories(home.path / "project" / "src");
  std::ofstream(home.path / "outside" / "secret.txt") << "x";
  std::ofstream(home.path / "project" / "src" / "secret-notes.md") << "x";
  // Both links lead out of the project, one to a file and one to a folder, and their own names
  // contain the word searched for, so they can be found without looking at their targets.
  std::filesystem::create_symlink(home.path / "outside" / "secret.txt",
                                  home.path / "project" / "secret-link.txt");
  std::filesystem::create_symlink(home.path / "outside",
                                  home.path / "project" / "src" / "secret-dir");
  Engine engine(home.path);
  ASSERT_TRUE(engine.started());
  std::string in_project = "/find/file?directory=" +
                           httplib::detail::encode_query_param((home.path / "project").string());
  Answer found = call(engine, "GET", in_project + "&query=secret");
  ASSERT_EQ(found.status, 200);
  std::vector<std::string> paths = found.body;
  // The order of the matches is no part of this check, so they are sorted before the comparison.
  std::sort(paths.begin(), paths.end());
  // A link to a folder is listed as an entry of its own, without a slash, and is not walked into:
  // following it would add src/secret-dir/secret.txt as a fourth path.
  EXPECT_EQ(paths,
            (std::vector<std::string>{"secret-link.txt", "src/secret-dir", "src/secret-notes.md"}));
}

// The test control: a listing made now and answered late, and a stop and a delete refused once.
TEST(Sessions, TheTestControlAnswersAListLateAndRefusesAStopAndADelete) {
  TempDir home;
  Engine engine(home.path);
  ASSERT_TRUE(engine.started());
  const auto dir = home.path / "p";
  const std::string id = create_session(engine, dir);
  // Counts must be numbers; "1" as a string is refused and arms nothing, as the exact counts below
  // rely on.
  EXPECT_EQ(call(engine, "POST", "/standin/test-control", R"({"lateLists":"1"})").status, 400);
  // One request can arm several controls. Each count is used up by the next requests of its kind,
  // so the late list does not touch the refused abort.
  ASSERT_EQ(call(engine, "POST", "/standin/test-control",
                 R"({"lateLists":1,"lateMs":2000,"refuseAborts":1})")
                .status,
            200);
  // The clock is read before the request goes out, so the measured time holds the whole delay of
  // 2000 ms; steady_clock does not jump when the system time is set.
  const auto asked = std::chrono::steady_clock::now();
  Answer late = call(engine, "GET", "/session?" + query_dir(dir));
  EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(2000));
  ASSERT_EQ(late.status, 200);
  EXPECT_EQ(late.body.size(), 1u);
  const auto again = std::chrono::steady_clock::now();
  EXPECT_EQ(call(engine, "GET", "/session?" + query_dir(dir)).status, 200);
  // The next one comes at once: well within the delay, however busy the machine is.
  EXPECT_LT(std::chrono::steady_clock::now() - again, std::chrono::milliseconds(2000));

  Answer refused = call(engine, "POST", "/session/" + id + "/abort");
  EXPECT_EQ(refused.status, 500);
  EXPECT_EQ(refused.body["data"]["message"], "the engine could not stop the turn");
  // No turn runs here, so this also shows that stopping an idle session succeeds.
  EXPECT_EQ(call(engine, "POST", "/session/" + id + "/abort").status, 200) << "once only";

  ASSERT_EQ(call(engine, "POST", "/standin/test-control", R"({"refuseDeletes":1})").status, 200);
  refused = call(engine, "DELETE", "/session/" + id);
  EXPECT_EQ(refused.status, 500);
  EXPECT_EQ(refused.body["data"]["message"], "the engine could not delete the session");
  // Read between the two deletes: a refusal must leave the session in place for the second one to
  // remove.
  EXPECT_EQ(call(engine, "GET", "/session/" + id).status, 200) << "the session stays";
  EXPECT_EQ(call(engine, "DELETE", "/session/" + id).status, 200) << "once only";
}

// The test control: a listing made at once, an update not yet made and a prompt not yet taken
// wait until released; the release answers once they are done.
TEST(Sessions, TheTestControlHoldsAListingAnUpdateAndAPromptUntilReleased) {
  TempDir home;
  Engine engine(home.path);
  ASSERT_TRUE(engine.started());
  const auto dir = home.path / "p";
  const std::string id = create_session(engine, dir);
  // The rows are a hold without a count, a hold on an unknown thing and a release of an unknown
  // thing; each must be refused before the real holds start.
  for (const char* bad :
       {R"({"hold":{"what":"list"}})", R"({"hold":{"what":"x","count":1}})", R"({"release":"x"})"})
    EXPECT_EQ(call(engine, "POST", "/standin/test-control", bad).status, 400) << bad;
  EXPECT_EQ(
      call(engine, "POST", "/standin/test-control", R"({"release":"x"})").body["data"]["message"],
      "release: not list, update, stream, events, switch or prompt");
  // Asks the engine how many requests of this kind it holds at this moment.
  auto held = [&](const std::string& what) {
    return call(engine, "GET", "/standin/test-control").body["held"][what];
  };
  // Sending a request on another thread does not mean that it has arrived. This polls every 10 ms
  // until exactly one is held and gives up after 60 seconds, returning false so that the caller's
  // ASSERT ends the test.
  auto until_held = [&](const std::string& what) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (held(what) != 1 && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return held(what) == 1;
  };
  ASSERT_EQ(
      call(engine, "POST", "/standin/test-control", R"({"hold":{"what":"list","count":1}})").status,
      200);
  // The lambda takes engine and dir by reference. Both are declared before the future, and the
  // destructor of a future from std::async waits for its thread, so they outlive the call even if
  // an ASSERT returns early.
  auto listing = std::async(std::launch::async,
                            [&] { return call(engine, "GET", "/session?" + query_dir(dir)); });
  ASSERT_TRUE(until_held("list"));
  // Made before the rename, so it names the session as it was.
  const std::string path = "/session/" + id + "?" + query_dir(dir);
  // The rename succeeds while the listing is held, so a hold stops one request and not the engine.
  ASSERT_EQ(call(engine, "PATCH", path, R"({"title":"Renamed"})").status, 200);
  EXPECT_EQ(call(engine, "GET", "/session?" + query_dir(dir)).body[0]["title"], "Renamed")
      << "one listing only is held";
  ASSERT_EQ(call(engine, "POST", "/standin/test-control", R"({"release":"list"})").status, 200);
  // Taken after the release: the listing has no answer until then, and an earlier get would block
  // this thread.
  const Answer listed = listing.get();
  ASSERT_EQ(listed.status, 200);
  // The list was put together before the rename, so the old title shows that the hold delays the
  // answer and not the reading.
  EXPECT_NE(listed.body[0]["title"], "Renamed");

  ASSERT_EQ(call(engine, "POST", "/standin/test-control", R"({"hold":{"what":"update","count":1}})")
                .status,
            200);
  // Unlike the listing, an update is held before it takes effect, which the read below shows.
  auto update = std::async(std::launch::async, [&] {
    return call(engine, "PATCH", path, R"({"permissionMode":"plan"})");
  });
  ASSERT_TRUE(until_held("update"));
  // value gives the empty string when the key is absent, which is how a session looks before a
  // mode has been set.
  EXPECT_EQ(call(engine, "GET", path).body.value("permissionMode", ""), "") << "not made yet";
  ASSERT_EQ(call(engine, "POST", "/standin/test-control", R"({"release":"update"})").status, 200);
  // Read before update.get() on purpose: the release itself must not answer until the change is
  // made, so no other wait may stand between them.
  EXPECT_EQ(call(engine, "GET", path).body.value("permissionMode", ""), "plan")
      << "made by the time the release is answered";
  EXPECT_EQ(update.get().status, 200);
  EXPECT_EQ(held("update"), 0);

  ASSERT_EQ(call(engine, "POST", "/standin/test-control", R"({"hold":{"what":"prompt","count":1}})")
                .status,
            200);
  const std::string session = "/session/" + id;
  // This local hides the prompt helper for the rest of the test, so the request is written out
  // with call.
  auto prompt = std::async(std::launch::async, [&] {
    return call(engine, "POST", session + "/prompt_async?" + query_dir(dir),
                R"({"parts":[{"type":"text","text":"ticks:1"}]})");
  });
  ASSERT_TRUE(until_held("prompt"));
  // A held prompt has stored nothing, not even the person's message.
  EXPECT_TRUE(call(engine, "GET", session + "/message?" + query_dir(dir)).body.empty())
      << "not taken yet";
  ASSERT_EQ(call(engine, "POST", "/standin/test-control", R"({"release":"prompt"})").status, 200);
  // 204 is success without a body: the prompt is taken, which does not mean that its turn is over.
  EXPECT_EQ(prompt.get().status, 204);
  EXPECT_EQ(held("prompt"), 0);
}

// The test control: the next reads of one session's messages fail, another session's do not.
TEST(Sessions, TheTestControlRefusesTheNextReadsOfOneSessionsMessages) {
  TempDir home;
  Engine engine(home.path);
  ASSERT_TRUE(engine.started());
  // Both sessions share a folder, so the session id is all that tells them apart for the refusal.
  const std::string refused = create_session(engine, home.path / "p");
  const std::string other = create_session(engine, home.path / "p");
  // A count without a sessionID is refused, since the control must know whose reads are to fail.
  EXPECT_EQ(
      call(engine, "POST", "/standin/test-control", R"({"refuseMessageReads":{"count":1}})").status,
      400);
  ASSERT_EQ(call(engine, "POST", "/standin/test-control",
                 Json{{"refuseMessageReads", {{"sessionID", refused}, {"count", 2}}}}.dump())
                .status,
            200);
  // This read must not use up the count either: if it did, one refusal would be left and the
  // second pass of the loop would get 200.
  EXPECT_EQ(call(engine, "GET", "/session/" + other + "/message").status, 200);
  for (int n = 0; n < 2; ++n) {
    // The limit in the query makes no difference: a read of part of the messages is refused and
    // counted too.
    Answer failed = call(engine, "GET", "/session/" + refused + "/message?limit=200");
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.body["data"]["message"], "the engine could not read the messages");
  }
  EXPECT_EQ(call(engine, "GET", "/session/" + refused + "/message").status, 200) << "twice only";
}

// The test control: the next event stream answered with a failure of the engine, and the one
// after it answered but silent, not even a heartbeat, until released.
TEST(Sessions, TheTestControlRefusesAStreamAndHoldsOneSilentUntilReleased) {
  using namespace std::chrono_literals;
  TempDir home;
  Engine engine(home.path);
  ASSERT_TRUE(engine.started());
  // Both are armed together and take effect in turn: the first stream uses up the refusal, the
  // second is held.
  ASSERT_EQ(call(engine, "POST", "/standin/test-control",
                 R"({"refuseStreams":1,"hold":{"what":"events","count":1}})")
                .status,
            200);
  // The request is written by hand so that the bytes can be read as they come, which shows a
  // stream that is open but has sent nothing. The empty line at the end closes the headers.
  const std::string request = fmt::format(
      "GET /global/event HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer {}\r\n\r\n", kToken);
  RawSocket refused(engine.port);
  ASSERT_TRUE(refused.send(request));
  const auto failed = parse_answer(refused.read_until("could not open", kHangBound));
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->status, 500);
  EXPECT_NE(failed->body.find("the engine could not open the event stream"), std::string::npos);

  RawSocket silent(engine.port);
  ASSERT_TRUE(silent.send(request));
  // The headers arrive while the stream is held, so a client sees a good answer and then silence,
  // not a connection that hangs.
  const std::string head = silent.read_until("\r\n\r\n", kHangBound);
  EXPECT_TRUE(head.starts_with("HTTP/1.1 200")) << head;
  const auto give_up = std::chrono::steady_clock::now() + kHangBound;
  while (call(engine, "GET", "/standin/test-control").body["held"]["events"] != 1 &&
         std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(10ms);
  // The loop above also ends when its time is up, so the count is asked for once more and
  // asserted.
  ASSERT_EQ(call(engine, "GET", "/standin/test-control").body["held"]["events"], 1);
  // This read is meant to run out its 100 ms; whatever came in that time must hold no event.
  EXPECT_EQ(silent.read_until("data:", 100ms).find("data:"), std::string::npos);
  ASSERT_EQ(call(engine, "POST", "/standin/test-control", R"({"release":"events"})").status, 200);
  // The release wakes the same connection: its first event arrives without a new request.
  EXPECT_NE(silent.read_until("server.connected", kHangBound).find("server.connected"),
            std::string::npos);
}

}  // namespace
}  // namespace standin::test
