// How the engine client builds what it sends: URL, query, headers, body, and what it refuses.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "quelvarine/src/client/answer_readers.h"
#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/src/client/operations.h"
#include "quelvarine/src/client/send.h"
#include "quelvarine/src/client/session_operations.h"
#include "quelvarine/src/gen/api/health.h"
#include "quelvarine/tests/data/client/fake_engine.h"
#include "quelvarine/tests/support/test_env.h"

namespace {

using quelvarine::client_with_directory;
using quelvarine::ClientError;
using quelvarine::EngineClient;
using quelvarine::new_engine_client;

using Operation = std::expected<void, ClientError> (*)(const EngineClient&, std::string_view);

// Sends requests to a fake engine and compares what arrived with what the caller asked for:
// encoded ids, the folder query, headers and JSON body. Input that cannot form a valid request
// must come back as an error, with nothing sent. Later tests cover the choice of proxy by host,
// the reuse of connections across threads, and the state that copies of a client share. Most tests
// make a root client, bind it to a folder where needed, run an operation and then look at the
// engine's record of requests.
struct Shape {
  const char* folder;  // "" for an unbound client
  Operation op;
  const char* id;
  const char* method;
  const char* target;
};

TEST(ClientRequest, PathIdsAndTheFolderQuery) {
  qvtest::FakeEngine engine;
  // The base address ends in "//": both slashes go, the path follows the address directly.
  const EngineClient root = new_engine_client(engine.base_url() + "//", "tok-1");
  // Path and query encode differently: a space in an id becomes %20, while a space in the folder
  // becomes a plus sign. A literal plus in the folder therefore has to be sent as %2B. Letters,
  // digits and the signs - . _ stay as they are in the ids.
  const Shape shapes[] = {
      {"", quelvarine::session_abort, "s1", "POST", "/session/s1/abort"},
      {"C:\\My Projects", quelvarine::session_delete, "a b/c%d", "DELETE",
       "/session/a%20b%2Fc%25d?directory=C%3A%5CMy+Projects"},
      {"/w", quelvarine::question_reject, "\xC3\xA4", "POST",
       "/question/%C3%A4/reject?directory=%2Fw"},
      {"~a&b=c+d#e", quelvarine::mcp_connect, "ses_01-A.~", "POST",
       "/mcp/ses_01-A.~/connect?directory=%7Ea%26b%3Dc%2Bd%23e"},
      {"/w", quelvarine::mcp_disconnect, "x?y#z", "POST",
       "/mcp/x%3Fy%23z/disconnect?directory=%2Fw"},
  };
  for (const Shape& s : shapes) {
    // With the empty folder of the first row the client stays unbound, and its target has no query
    // at all.
    const EngineClient client = client_with_directory(root, s.folder);
    ASSERT_TRUE(s.op(client, s.id).has_value()) << s.target;
    const qvtest::SeenRequest seen = engine.last();
    EXPECT_EQ(seen.method, s.method);
    EXPECT_EQ(seen.target, s.target);
    EXPECT_EQ(seen.header("Authorization"), "Bearer tok-1");
    // These operations send no body, so they must not announce a content type.
    EXPECT_EQ(seen.header("Content-Type"), "<none>") << s.target;
    EXPECT_EQ(seen.header("User-Agent"), "<none>");
  }
}

TEST(ClientRequest, HealthAndRouteListNeverNameTheFolder) {
  qvtest::FakeEngine engine;
  const EngineClient client =
      client_with_directory(new_engine_client(engine.base_url(), "t"), "/w");
  engine.answer(200, R"({"paths":{"/doc":{}}})");
  auto doc = quelvarine::doc_get(client);
  ASSERT_TRUE(doc.has_value()) << doc.error().to_string();
  // In a JSON pointer "~1" stands for a slash inside a key, so this looks up the key "/doc" under
  // "paths".
  EXPECT_TRUE(doc->pointer("/paths/~1doc") != nullptr);
  EXPECT_EQ(engine.last().target, "/doc");

  // The unknown field `extra` must not stop the answer from being read.
  engine.answer(200, R"({"healthy":true,"version":"1.2.3","extra":1})");
  auto health = quelvarine::global_health(client);
  ASSERT_TRUE(health.has_value()) << health.error().to_string();
  EXPECT_EQ(health->version, "1.2.3");
  EXPECT_EQ(engine.last().target, "/global/health");
  EXPECT_EQ(engine.last().header("Authorization"), "Bearer t");

  engine.answer(200, R"({"healthy":true})");
  health = quelvarine::global_health(client);
  ASSERT_FALSE(health.has_value());
  // The column is the end of the object: {"healthy":true} is 16 characters long, and only there is
  // it certain that `version` is missing.
  EXPECT_EQ(health.error().to_string(),
            "cannot read the response from " + engine.base_url() +
                "/global/health (status 200): missing field `version` at line 1 column 16");
}

TEST(ClientRequest, EveryIdOfAPathIsEncoded) {
  qvtest::FakeEngine engine;
  engine.answer(200, "{}");
  const EngineClient client = new_engine_client(engine.base_url(), "t");
  // The slashes inside the first id become %2F, so "a/../b" stays a single path segment and cannot
  // climb to another route.
  ASSERT_TRUE(quelvarine::session_task_background(client, "a/../b", "t?1").has_value());
  EXPECT_EQ(engine.last().target, "/session/a%2F..%2Fb/task/t%3F1/background");
  // An id that is only dots cannot be rescued by encoding, since dots are left as they are and URL
  // handling may resolve the segment away.
  auto refused = quelvarine::session_task_background(client, "s", "..");
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().to_string(),
            "cannot build the request: the id \"..\" cannot be placed in a request path");
  // The single request is the accepted call above; the refused one never reached the engine.
  EXPECT_EQ(engine.seen().size(), 1u);
}

TEST(ClientRequest, EndpointQueryFollowsTheFolderAndBodyIsJson) {
  qvtest::FakeEngine engine;
  engine.answer(200, "{}");
  const EngineClient client =
      client_with_directory(new_engine_client(engine.base_url(), "t"), "/w");
  auto request = quelvarine::build_request(client, quelvarine::Method::Patch, "/session/s", true);
  // Parameters follow the folder in the order they are added, and their values get the same
  // encoding: "a b&c" is sent as a+b%26c.
  request.query("search", "a b&c").query("limit", "50").json_body(R"({"title":"x"})");
  ASSERT_TRUE(
      quelvarine::send_and_decode(client, request, quelvarine::read_json_value_answer).has_value());
  const qvtest::SeenRequest seen = engine.last();
  EXPECT_EQ(seen.method, "PATCH");
  EXPECT_EQ(seen.target, "/session/s?directory=%2Fw&search=a+b%26c&limit=50");
  EXPECT_EQ(seen.header("Content-Type"), "application/json");
  EXPECT_EQ(seen.body, R"({"title":"x"})");
}

TEST(ClientRequest, FaultsAreRefusedBeforeAnythingIsSent) {
  qvtest::FakeEngine engine;
  // The trailing newline is what makes this token unfit for a header; the rest is a marker to
  // search for in the error text.
  const std::string secret = "s3cr3t-token\n";
  struct Case {
    std::string base, token, id, text;
  };
  const Case cases[] = {
      {engine.base_url(), secret, "s",
       "cannot build the request: the bearer token holds a character that a header value may not "
       "hold"},
      {engine.base_url(), "t\xC3\xA4", "s",
       "cannot build the request: the bearer token holds a character that a header value may not "
       "hold"},
      {engine.base_url(), "t", "..",
       "cannot build the request: the id \"..\" cannot be placed in a request path"},
      {engine.base_url(), "t", ".",
       "cannot build the request: the id \".\" cannot be placed in a request path"},
      {engine.base_url(), "t", "",
       "cannot build the request: the id \"\" cannot be placed in a request path"},
      {"engine:4096", "t", "s",
       "cannot build the request: the URL engine:4096/session/s/abort does not parse"},
      {"http://:4096", "t", "s", "cannot build the request: the URL http://:4096/session/s/abort "},
  };
  for (const Case& c : cases) {
    auto result = quelvarine::session_abort(new_engine_client(c.base, c.token), c.id);
    ASSERT_FALSE(result.has_value());
    // `as` gives null when the error is of another kind, so this checks that the fault was found
    // while building the request, not while sending it.
    ASSERT_NE(result.error().as<ClientError::Request>(), nullptr) << result.error().to_string();
    const std::string text = result.error().to_string();
    // Compared by prefix because the last row stops before the parser's own reason.
    EXPECT_TRUE(text.starts_with(c.text)) << text;
    // The error must name the problem without repeating the token, since error texts tend to end
    // up in logs.
    EXPECT_EQ(text.find("s3cr3t"), std::string::npos);
  }
  // A space and a tab are fine in a header value.
  EXPECT_TRUE(
      quelvarine::session_abort(new_engine_client(engine.base_url(), "a b\tc"), "s").has_value());
  // Counts the accepted token just above and nothing from the table, although several of its rows
  // point at this engine.
  EXPECT_EQ(engine.seen().size(), 1u);
}

TEST(ClientRequest, LoopbackHosts) {
  const std::pair<const char*, bool> cases[] = {
      {"http://localhost:4096", true},
      {"http://127.0.0.1:4096/", true},
      {"127.5.5.5", true},
      {"http://[::1]:80", true},
      {"http://u:p@127.0.0.1:1", true},
      {"http://a@b@localhost/x", true},
      {"http://LOCALHOST:1", false},
      {"http://[::2]:1", false},
      {"http://128.0.0.1", false},
      {"http://example.com/127.0.0.1", false},
      {"http://localhost.example:1", false},
  };
  for (const auto& [address, loopback] : cases)
    EXPECT_EQ(quelvarine::is_loopback_address(address), loopback) << address;
}

TEST(ClientRequest, ProxiesAreSkippedOnlyForLoopback) {
  qvtest::FakeEngine engine;
  // The fake engine doubles as a proxy: a request through it shows the absolute URL.
  qvtest::ScopedEnv env{{"http_proxy", engine.base_url()},
                        {"HTTP_PROXY", engine.base_url()},
                        {"no_proxy", std::nullopt},
                        {"NO_PROXY", std::nullopt}};
  ASSERT_TRUE(
      quelvarine::session_abort(new_engine_client(engine.base_url(), "t"), "s").has_value());
  // A bare path shows that the request went straight to the engine.
  EXPECT_EQ(engine.last().target, "/session/s/abort");
  // Names under .invalid never resolve, so this call can only succeed if the proxy takes the
  // request.
  ASSERT_TRUE(quelvarine::session_abort(new_engine_client("http://engine.invalid:9", "t"), "s")
                  .has_value());
  EXPECT_EQ(engine.last().target, "http://engine.invalid:9/session/s/abort");
}

TEST(ClientRequest, CopiesOnManyThreadsReuseConnections) {
  qvtest::FakeEngine engine;
  const EngineClient root = new_engine_client(engine.base_url(), "t");
  constexpr int kThreads = 4, kEach = 25;
  std::vector<std::thread> threads;
  // Atomic because the worker threads all count into it.
  std::atomic<int> failures = 0;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // Each thread binds its own copy to its own folder, while the copies still draw on the state
      // of `root`.
      const EngineClient mine = client_with_directory(root, "/p" + std::to_string(t));
      for (int i = 0; i < kEach; ++i)
        if (!quelvarine::session_abort(mine, "s").has_value()) ++failures;
    });
  // The threads hold references to locals of this test, and the counts below are final only once
  // all of them have ended.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, 0);
  const auto seen = engine.seen();
  ASSERT_EQ(seen.size(), std::size_t{kThreads * kEach});
  // The client's port tells its connections apart, so the number of distinct ports is the number
  // of connections used by the 100 requests.
  std::set<int> connections;
  for (const auto& request : seen) connections.insert(request.remote_port);
  // One connection per thread at most, far fewer than one per request.
  EXPECT_LE(connections.size(), std::size_t{kThreads});
}

TEST(ClientRequest, BoundCopiesShareOneState) {
  const EngineClient root =
      client_with_directory(new_engine_client("http://127.0.0.1:1/", "t"), "/a");
  // The trailing slash is dropped when the client is made, before any request is built.
  EXPECT_EQ(root.shared->base_url, "http://127.0.0.1:1");
  EXPECT_EQ(root.shared.use_count(), 1);
  {
    // An empty folder clears the "/a" that `root` is bound to; it is not passed on to the copy.
    const EngineClient unbound = client_with_directory(root, "");
    const EngineClient other = client_with_directory(root, " C:\\x y ");
    EXPECT_FALSE(unbound.directory.has_value());
    // The folder is kept exactly as given, with the spaces around it.
    EXPECT_EQ(other.directory, " C:\\x y ");
    EXPECT_EQ(other.shared.get(), root.shared.get());
    // `root`, `unbound` and `other` each hold the state, which makes three; leaving the block
    // brings it back to one.
    EXPECT_EQ(root.shared.use_count(), 3);
  }
  EXPECT_EQ(root.shared.use_count(), 1);
  EXPECT_EQ(root.directory, "/a");
}

}  // namespace
