// Every engine client operation with a body or a query: the method, path, query and body it
// sends, and that it reads the answer the engine gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "quelvarine/src/client/content_operations.h"
#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/src/client/operations.h"
#include "quelvarine/src/client/session_operations.h"
#include "quelvarine/src/client/workspace_operations.h"
#include "quelvarine/src/gen/api/memory.h"
#include "quelvarine/src/gen/api/message.h"
#include "quelvarine/src/gen/api/plugin.h"
#include "quelvarine/src/gen/api/query.h"
#include "quelvarine/src/gen/api/remote_bridge.h"
#include "quelvarine/src/gen/api/session.h"
#include "quelvarine/src/gen/api/session_request.h"
#include "quelvarine/src/gen/api/task_output.h"
#include "quelvarine/src/gen/api/worktree.h"
#include "quelvarine/tests/data/client/fake_engine.h"

namespace q = quelvarine;

namespace {

// Sends requests from a table to a fake engine and compares what arrived, then checks answers that
// arrive with status 200 but still mean refusal. A row holds the engine's answer, the call to
// make, and the method, target and body expected; one loop plays the rows in turn through a client
// whose folder is "/w". This session text is the answer shared by the rows whose operation gives
// back a session.
constexpr const char* kSession =
    R"({"id":"s","projectID":"p","directory":"/w","title":"t","version":"1","time":{"created":1,"updated":2}})";

// One operation and its exchange. To cover another call, add a row; the loop in the test needs no
// change.
struct Row {
  const char* answer;
  std::function<bool(const q::EngineClient&)> call;  // whether the answer was read
  // An empty `body` means that no body is sent, and then no Content-Type is expected either; an
  // operation whose fields are all unset sends "{}" instead.
  const char* method;
  const char* target;  // after the address; the folder query is "/w"
  const char* body;
};

// Records the error's text without ending the test, so the row's request is still compared when
// its answer could not be read.
template <class R>
bool ok(const R& result) {
  if (!result) ADD_FAILURE() << result.error().to_string();
  return result.has_value();
}

TEST(ClientEndpoints, RequestsAndAnswers) {
  qvtest::FakeEngine engine;
  const q::EngineClient client =
      q::client_with_directory(q::new_engine_client(engine.base_url(), "t"), "/w");
  // Unset fields are left out, but a field that was set is sent even when empty or false:
  // `message_id = ""` gives `"messageID":""`, an empty `time` gives `{}`, `enabled = false` is
  // written, and an empty `query` gives `query=`. `parts` goes out as `[]` without being set. Ids
  // are escaped as one path segment, so "s/1" becomes s%2F1.
  const Row rows[] = {
      {"[]", [](auto& c) { return ok(q::session_list(c, {})); }, "GET", "/session?directory=%2Fw",
       ""},
      {"[]",
       [](auto& c) {
         // The folder comes first in the query, then the fields that were set. The space in "a
         // b&c" becomes a plus and the ampersand %26, which keeps it from starting a new
         // parameter. The row above sets nothing and sends the folder alone.
         return ok(q::session_list(
             c,
             {.search = "a b&c", .limit = 50, .include_archived = true, .search_content = true}));
       },
       "GET",
       "/session?directory=%2Fw&search=a+b%26c&limit=50&include_archived=true&search_content=true",
       ""},
      {kSession, [](auto& c) { return ok(q::session_create(c, {})); }, "POST",
       "/session?directory=%2Fw", "{}"},
      {kSession, [](auto& c) { return ok(q::session_create(c, {.title = "x"})); }, "POST",
       "/session?directory=%2Fw", R"({"title":"x"})"},
      {kSession,
       [](auto& c) { return ok(q::session_update(c, "s/1", {.time = q::SessionUpdateTime{}})); },
       "PATCH", "/session/s%2F1?directory=%2Fw", R"({"time":{}})"},
      {kSession, [](auto& c) { return ok(q::session_fork(c, "a/b", {})); }, "POST",
       "/session/a%2Fb/fork?directory=%2Fw", "{}"},
      {kSession, [](auto& c) { return ok(q::session_revert(c, "s", {.message_id = ""})); }, "POST",
       "/session/s/revert?directory=%2Fw", R"({"messageID":""})"},
      {"true",
       [](auto& c) {
         // The answer is a bare boolean, and `true` is what makes the call succeed; `false` is
         // tried in the test below.
         return ok(q::session_summarize(c, "s", {.provider_id = "p", .model_id = "m"}));
       },
       "POST", "/session/s/summarize?directory=%2Fw", R"({"providerID":"p","modelID":"m"})"},
      {"", [](auto& c) { return ok(q::session_prompt_async(c, "s", {})); }, "POST",
       "/session/s/prompt_async?directory=%2Fw", R"({"parts":[]})"},
      {R"({"info":{"role":"other"},"parts":[]})",
       [](auto& c) {
         // Empty `arguments` are still sent. The answer's role "other" must not make the reading
         // fail.
         return ok(q::session_command(c, "s", {.arguments = "", .command = "review"}));
       },
       "POST", "/session/s/command?directory=%2Fw", R"({"arguments":"","command":"review"})"},
      {"[]", [](auto& c) { return ok(q::session_messages(c, "s", {.limit = 200})); }, "GET",
       "/session/s/message?directory=%2Fw&limit=200", ""},
      {R"({"text":"t","offset":0,"end":1,"size":1,"status":"running"})",
       [](auto& c) { return ok(q::session_task_output(c, "s", "t 1", {.limit = 65536})); }, "GET",
       "/session/s/task/t%201/output?directory=%2Fw&limit=65536", ""},
      {"true",
       [](auto& c) {
         // An inner list is one question's answers: the second is empty and must stay as `[]`, or
         // the answers would no longer line up with the questions.
         return ok(q::question_reply(c, "q", {.answers = {{"Yes"}, {}}}));
       },
       "POST", "/question/q/reply?directory=%2Fw", R"({"answers":[["Yes"],[]]})"},
      {"true",
       [](auto& c) {
         // The reply is built from a known value and goes out as its text, "once".
         return ok(q::permission_reply(
             c, "p", {.reply = q::PermissionReply(q::PermissionReplyKnown::Once)}));
       },
       "POST", "/permission/p/reply?directory=%2Fw", R"({"reply":"once"})"},
      {"[]", [](auto& c) { return ok(q::plugin_installed(c)); }, "GET",
       "/plugin/installed?directory=%2Fw", ""},
      {R"({"ok":true})",
       [](auto& c) { return ok(q::plugin_enable(c, {.name = "n", .enabled = false})); }, "POST",
       "/plugin/enable?directory=%2Fw", R"({"name":"n","enabled":false})"},
      {R"([true])", [](auto& c) { return ok(q::plugin_remove(c, {.name = "n"})); }, "POST",
       "/plugin/remove?directory=%2Fw", R"({"name":"n"})"},
      {R"(["a","b"])", [](auto& c) { return ok(q::find_file(c, {.query = ""})); }, "GET",
       "/find/file?directory=%2Fw&query=", ""},
      {R"({"status":"off","message":"m"})", [](auto& c) { return ok(q::memory_list(c)); }, "GET",
       "/memory?directory=%2Fw", ""},
      {"[]", [](auto& c) { return ok(q::memory_search(c, {.query = "a b", .limit = 30})); }, "GET",
       "/memory/search?directory=%2Fw&query=a+b&limit=30", ""},
      {R"({"query":"x","dryRun":true,"memories":[]})",
       [](auto& c) { return ok(q::memory_forget(c, {.query = "x", .dry_run = true})); }, "POST",
       "/memory/forget?directory=%2Fw", R"({"query":"x","dryRun":true})"},
      {R"({"token":"k","deviceID":"d","protocol":1,"path":"/p","expiresAt":17})",
       [](auto& c) { return ok(q::remote_bridge_enroll(c, {})); }, "POST",
       "/remote-bridge/enroll?directory=%2Fw", "{}"},
      {R"({"revoked":true})", [](auto& c) { return ok(q::remote_bridge_revoke(c, "d/1")); }, "POST",
       "/remote-bridge/devices/d%2F1/revoke?directory=%2Fw", ""},
      {R"({"name":"n","branch":"b","directory":"/d"})",
       [](auto& c) { return ok(q::worktree_create(c, {})); }, "POST",
       "/experimental/worktree?directory=%2Fw", "{}"},
  };
  // The rows share one engine and one client, so the answer is set anew before each call and the
  // request read right after it.
  for (const Row& row : rows) {
    engine.answer(200, row.answer);
    // A failed check does not stop the loop; the target printed with it tells which row it was.
    EXPECT_TRUE(row.call(client)) << row.target;
    const qvtest::SeenRequest seen = engine.last();
    EXPECT_EQ(seen.method, row.method) << row.target;
    EXPECT_EQ(seen.target, row.target);
    EXPECT_EQ(seen.body, row.body) << row.target;
    // The first character of `body` tells whether one is expected. A POST is not enough: the
    // revoke row sends no body and so must have no Content-Type.
    EXPECT_EQ(seen.header("Content-Type"), *row.body ? "application/json" : "<none>") << row.target;
  }
}

// These answers have status 200, so the refusal has to be found in the body. The client has no
// folder, and the error texts name the method and path without the server's address.
TEST(ClientEndpoints, RefusalsOfBodyRequests) {
  qvtest::FakeEngine engine;
  const q::EngineClient client = q::new_engine_client(engine.base_url(), "t");
  // Stays in force for the next three calls, until another answer is set.
  engine.answer(200, "false");
  EXPECT_EQ(q::session_summarize(client, "s", {}).error().to_string(),
            "POST /session/s/summarize: the server refused it");
  // The id is shown as it was given, "q 1", not in its escaped form.
  EXPECT_EQ(q::question_reply(client, "q 1", {}).error().to_string(),
            "POST /question/q 1/reply: the server refused it");
  EXPECT_EQ(q::permission_reply(client, "p", {}).error().to_string(),
            "POST /permission/p/reply: the server refused it");
  // Here the refusal is inside a record: it reads well, but `revoked` is false and the call must
  // still fail.
  engine.answer(200, R"({"revoked":false})");
  EXPECT_EQ(q::remote_bridge_revoke(client, "d1").error().to_string(),
            "POST /remote-bridge/devices/d1/revoke: the server refused it");
  // A prompt is taken only with nothing (or null) for an answer.
  engine.answer(200, "{}");
  // The kind of error matters here: `{}` is an answer that cannot be read, not a refusal by the
  // server. The empty answer in the table above is taken.
  EXPECT_NE(q::session_prompt_async(client, "s", {}).error().as<q::ClientError::Decode>(), nullptr);
}

}  // namespace
