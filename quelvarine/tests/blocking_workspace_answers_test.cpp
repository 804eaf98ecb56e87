// The plugin, file, memory, remote and worktree calls against a fake engine: what each sends,
// and what odd and bad answers turn into.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "json/src/json.h"
#include "quelvarine/src/blocking/blocking_client.h"
#include "quelvarine/tests/support/fake_engine.h"

namespace {

using quelvarine::BlockingClient;
using qvtest::FakeEngine;

// Collapses a result into one comparable string, "ok" for success or the error's full_text. Calls
// with different result types can then share a table, but "ok" says nothing about the decoded
// fields, so a test that cares about a field has to look at the result itself.
template <class T>
std::string outcome(const quelvarine::BlockingResult<T>& r) {
  return r ? std::string("ok") : r.error().full_text();
}

// Puts a space after each value, the last one included. Two hits give "a b " and an empty list
// gives "", so expected strings must carry the trailing space.
std::string values(const quelvarine::BlockingResult<std::vector<json::Value>>& r) {
  if (!r) return r.error().full_text();
  std::string out;
  for (const json::Value& v : *r) out += json::write(v) + " ";
  return out;
}

// Each test gets its own engine and client. A test sets the next answer, makes a call, then
// compares either the request the engine recorded or the result the client returned.
class WorkspaceAnswers : public ::testing::Test {
 protected:
  FakeEngine engine;
  // Declared after engine because this initialiser calls engine.url(). Swapping the two members
  // would use the engine before it is constructed.
  BlockingClient client{quelvarine::new_engine_client(engine.url(), "tok")};
};

TEST_F(WorkspaceAnswers, RequestsGoOutAsTheEngineExpects) {
  using Call = std::function<void(const BlockingClient&)>;
  // The expected text is the method, the target, a space and the body, so a GET ends in a bare
  // space. A limit of 0 is sent, not dropped. An empty directory falls back to the client's own
  // and, with none set, the parameter disappears. In an enrolment an empty name is still sent,
  // while an empty session id is left out just as a missing one would be.
  const std::pair<Call, std::string> cases[] = {
      {[](auto& c) { (void)c.blocking_find_files("/p", "ma in", 0); },
       "GET /find/file?directory=%2Fp&query=ma+in&dirs=false&limit=0 "},
      {[](auto& c) { (void)c.blocking_find_files("", "x", 7); },
       "GET /find/file?query=x&dirs=false&limit=7 "},
      {[](auto& c) { (void)c.with_directory("/own").blocking_find_files("", "x", 7); },
       "GET /find/file?directory=%2Fown&query=x&dirs=false&limit=7 "},
      {[](auto& c) { (void)c.blocking_enable_plugin("p", false); },
       R"(POST /plugin/enable {"name":"p","enabled":false})"},
      {[](auto& c) { (void)c.blocking_remove_plugin("p"); }, R"(POST /plugin/remove {"name":"p"})"},
      {[](auto& c) { (void)c.blocking_search_memory("a b", 30); },
       "GET /memory/search?query=a+b&limit=30 "},
      {[](auto& c) { (void)c.blocking_forget_memory("q", true); },
       R"(POST /memory/forget {"query":"q","dryRun":true})"},
      {[](auto& c) { (void)c.blocking_enroll_remote("d", "", std::string_view("")); },
       R"(POST /remote-bridge/enroll {"device":{"id":"d","name":""}})"},
      {[](auto& c) { (void)c.blocking_enroll_remote("d", "n", std::string_view("s1")); },
       R"(POST /remote-bridge/enroll {"device":{"id":"d","name":"n"},"sessionID":"s1"})"},
      {[](auto& c) { (void)c.blocking_create_worktree(); }, "POST /experimental/worktree {}"},
  };
  // One answer serves all the rows. The calls discard their results, so it does not matter whether
  // `{}` suits the call being made.
  engine.answer(200, "{}");
  for (const auto& [call, sent] : cases) {
    call(client);
    EXPECT_EQ(engine.last_request(), sent);
  }
}

TEST_F(WorkspaceAnswers, OddAndBadAnswers) {
  using Call = std::function<std::string(const BlockingClient&)>;
  struct Case {
    const char* body;
    Call call;
    std::string want;  // the start of the outcome
  };
  // These helpers fix the arguments, so rows that share a helper differ in the answer body alone.
  const auto find = [](auto& c) { return outcome(c.blocking_find_files("/p", "x", 5)); };
  const auto plugins = [](auto& c) { return outcome(c.blocking_installed_plugins()); };
  const auto enable = [](auto& c) { return outcome(c.blocking_enable_plugin("p", true)); };
  const auto enroll = [](auto& c) {
    return outcome(c.blocking_enroll_remote("d", "n", std::nullopt));
  };
  const auto worktree = [](auto& c) { return outcome(c.blocking_create_worktree()); };
  // An empty body gives one text for the record calls and another for enabling a plugin, which
  // names the URL. An enrolment may come as an object in any key order or as an array read by
  // position, but 2.0 is refused as a protocol although it is a whole number. `Name` beside `name`
  // is an unknown key, not a duplicate.
  const Case cases[] = {
      {"[]", find, "ok"},
      {"", find, "cannot read the server's reply ("},
      {"", plugins, "cannot read the server's reply ("},
      {"", enable, "cannot read the response from http://127.0.0.1:"},
      {R"({"ok":true})", enable, "ok"},
      {R"({"ok":false})", enable, "POST /plugin/enable: the server refused it"},
      {R"({"ok":false})", [](auto& c) { return outcome(c.blocking_remove_plugin("p")); },
       "POST /plugin/remove: the server refused it"},
      {R"([{"name":"p","Name":1,"extra":[{}]}])", plugins, "ok"},
      {R"({"x":[1,{"y":null}],"expiresAt":17,"path":"/p","protocol":1,"deviceID":"d","token":"t"})",
       enroll, "ok"},
      {R"(["t","d",1,"/p",17])", enroll, "ok"},
      {R"({"token":"t","deviceID":"d","protocol":2.0,"path":"/p","expiresAt":1})", enroll,
       "cannot read the server's reply ("},
      {"", enroll, "cannot read the server's reply ("},
      {R"(["n","b","d","e"])", worktree, "cannot read the server's reply ("},
      {R"({"name":"n","branch":"b","directory":"/d"} x)", worktree,
       "cannot read the server's reply ("},
  };
  for (const Case& c : cases) {
    engine.answer(200, c.body);
    const std::string got = c.call(client);
    // Only the start is compared, because a port or the reader's own detail may follow. substr
    // stops at the end of a shorter string, so an outcome that is too short fails the comparison
    // and does not throw.
    EXPECT_EQ(got.substr(0, c.want.size()), c.want) << c.body << " -> " << got;
  }

  // The table's expected text stops at the opening parenthesis. These two bodies are sent again to
  // check the reason given after it.
  engine.answer(200, R"({"token":"t","deviceID":"d","protocol":2.0,"path":"/p","expiresAt":1})");
  EXPECT_NE(outcome(client.blocking_enroll_remote("d", "n", std::nullopt)).find("expected i64"),
            std::string::npos);
  engine.answer(200, R"(["n","b","d","e"])");
  EXPECT_NE(outcome(client.blocking_create_worktree()).find("trailing characters"),
            std::string::npos);
  engine.answer(200, R"({"token":"t","deviceID":"d","protocol":1,"path":"/p","expiresAt":17})");
  auto offer = client.blocking_enroll_remote("d", "n", std::nullopt);
  ASSERT_TRUE(offer.has_value());
  // The integer 17 in the answer arrives as the double 17.0.
  EXPECT_EQ(offer->expires_at, 17.0);
}

TEST_F(WorkspaceAnswers, MemoryHitsAreHandedOnAsTheyCame) {
  const std::pair<const char*, std::string> cases[] = {
      {"[]", ""},
      {R"([{"text":"a","occurredAt":"t"},{"text":"b"}])",
       R"({"text":"a","occurredAt":"t"} {"text":"b"} )"},
      // Not hits at all: the typed reading fails and the body is read as plain values.
      {R"(["x",2.0,null,[],{}])", R"("x" 2.0 null [] {} )"},
      {R"({"text":"a"})", "cannot read the server's reply ("},
      {R"([1,])", "cannot read the server's reply ("},
  };
  for (const auto& [body, want] : cases) {
    engine.answer(200, body);
    const std::string got = values(client.blocking_search_memory("q", 30));
    EXPECT_EQ(got.substr(0, want.size()), want) << body;
    // With an empty expected text the prefix check compares "" with "" and cannot fail, so the
    // empty list needs this exact comparison.
    if (want.empty()) { EXPECT_EQ(got, "") << body; }
  }
  engine.answer(200, R"({"status":"off","message":"m","x":1.0})");
  auto overview = client.blocking_list_memories();
  ASSERT_TRUE(overview.has_value()) << overview.error().full_text();
  // Unlike the search hits, the overview is not passed through whole: the unknown key `x` is gone
  // when it is written back.
  EXPECT_EQ(json::write(*overview), R"({"status":"off","message":"m"})");
}

}  // namespace
