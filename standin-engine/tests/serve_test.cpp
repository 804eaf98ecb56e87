// Starting, refusing to start, the token check and stopping.
#include "standin-engine/tests/support/engine_process.h"

#include <gtest/gtest.h>

namespace standin::test {
namespace {

// Runs the engine as a separate process and checks how it starts, refuses to start, guards its
// routes, reports errors and stops. Tests of a live server make a TempDir, start an Engine on it
// and assert started() before they send anything, because call and EventReader reach the server
// through that object and its port. Start-up refusals go through run_engine instead, which gives
// back the exit code and the output of a finished run. The live tests each use a fresh home, so
// what one engine stores or holds cannot reach the next.
TEST(Serve, PrintsTheListeningLineWithTheRealPortAndAnswersHealth) {
  TempDir home;
  Engine engine(home.path);
  ASSERT_TRUE(engine.started());
  EXPECT_EQ(engine.line,
            "quelvarine server listening on http://127.0.0.1:" + std::to_string(engine.port));
  Answer health = call(engine, "GET", "/global/health");
  EXPECT_EQ(health.status, 200);
  EXPECT_EQ(health.body, Json::parse(R"({"healthy":true,"version":"0.1.198"})"));
  EXPECT_EQ(engine.terminate(), 0);
}

TEST(Serve, ListensOnEveryLoopbackForm) {
  for (const char* host : {"localhost", "127.0.0.2"}) {
    // The home is made inside the loop, so the engine for the second host does not meet the data
    // home of the first.
    TempDir home;
    Engine engine(home.path, {}, host);
    ASSERT_TRUE(engine.started()) << host;
    EXPECT_EQ(engine.line, "quelvarine server listening on http://" + std::string(host) + ":" +
                               std::to_string(engine.port));
    EXPECT_EQ(call(engine, "GET", "/global/health").status, 200) << host;
  }
}

TEST(Serve, RefusesASecondEngineOnTheSameDataHome) {
  TempDir home;
  Engine first(home.path);
  ASSERT_TRUE(first.started());
  // Port 0 lets the system pick a free port, so the second engine cannot fail over the port; the
  // shared HOME is what is left to refuse it.
  RunResult second =
      run_engine({"serve", "--hostname=127.0.0.1", "--port=0"},
                 {{"HOME", home.path.string()}, {"QUELVARINE_SERVER_TOKEN", kToken}});
  EXPECT_EQ(second.exit_code, 1);
  EXPECT_NE(second.err.find("another engine is using the data home"), std::string::npos)
      << second.err;
  // A hard kill must free the data home as well: a claim that outlived its process would keep the
  // next engine from starting.
  first.kill_hard();
  Engine after_kill(home.path);
  EXPECT_TRUE(after_kill.started());
}

TEST(Serve, RefusesToStart) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    EnvPairs env;
    const char* message;
  };
  // A good token and home for the rows whose arguments are at fault, so a missing token cannot be
  // what stops them.
  const EnvPairs token{{"QUELVARINE_SERVER_TOKEN", kToken}, {"HOME", "/tmp"}};
  const std::vector<Case> cases{
      {"no token",
       {"serve", "--hostname=127.0.0.1", "--port=0"},
       {{"HOME", "/tmp"}},
       "QUELVARINE_SERVER_TOKEN"},
      {"empty token",
       {"serve", "--hostname=127.0.0.1", "--port=0"},
       {{"QUELVARINE_SERVER_TOKEN", ""}, {"HOME", "/tmp"}},
       "QUELVARINE_SERVER_TOKEN"},
      {"any address", {"serve", "--hostname=0.0.0.0", "--port=0"}, token, "only loopback"},
      {"outside address", {"serve", "--hostname=192.168.1.10", "--port=0"}, token, "only loopback"},
      {"host name", {"serve", "--hostname=example.com", "--port=0"}, token, "only loopback"},
      {"loopback look-alike",
       {"serve", "--hostname=127.0.0.1.example.com", "--port=0"},
       token,
       "only loopback"},
      {"no serve", {"--hostname=127.0.0.1"}, token, "usage"},
      {"bad port", {"serve", "--hostname=127.0.0.1", "--port=70000"}, token, "--port"},
      {"unknown argument", {"serve", "--verbose=1"}, token, "unknown argument"},
      {"config not JSON",
       {"serve", "--hostname=127.0.0.1", "--port=0"},
       {{"QUELVARINE_SERVER_TOKEN", kToken},
        {"HOME", "/tmp"},
        {"QUELVARINE_CONFIG_CONTENT", "{nope"}},
       "not JSON"},
  };
  for (const auto& c : cases) {
    RunResult result = run_engine(c.args, c.env);
    EXPECT_EQ(result.exit_code, 1) << c.name;
    // The reason belongs on stderr; even a blank line on stdout fails the row.
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.name << ": " << result.err;
  }
}

TEST(Serve, ChecksTheBearerTokenOnEveryRouteButHealthAndDoc) {
  TempDir home;
  // The unknown key must neither stop the engine nor get lost: it is read back through /config
  // below.
  Engine engine(home.path,
                {{"QUELVARINE_CONFIG_CONTENT", R"({"logLevel":"WARN","unknownKey":[1,2]})"}});
  ASSERT_TRUE(engine.started());
  struct Case {
    std::string path;
    httplib::Headers headers;
    int status;
  };
  const std::string bearer = std::string("Bearer ") + kToken;
  // The refused rows cover no header, a wrong token, the right token with one character more,
  // which a prefix comparison would accept, and the right token under another scheme.
  const std::vector<Case> cases{
      {"/session", {}, 401},
      {"/session", {{"Authorization", "Bearer wrong"}}, 401},
      {"/session", {{"Authorization", bearer + "x"}}, 401},
      {"/session", {{"Authorization", std::string("Basic ") + kToken}}, 401},
      {"/global/event", {}, 401},
      {"/session", {{"Authorization", bearer}}, 200},
      {"/config", {{"Authorization", bearer}}, 200},
      {"/global/health", {}, 200},
      {"/doc", {}, 200},
  };
  // A bare client sends just the headers of the row, whereas call adds the token by itself.
  httplib::Client client("127.0.0.1", engine.port);
  for (const auto& c : cases) {
    auto result = client.Get(c.path, c.headers);
    ASSERT_TRUE(result) << c.path;
    EXPECT_EQ(result->status, c.status) << c.path;
    Json body = Json::parse(result->body, nullptr, false);
    if (c.status == 401) {
      EXPECT_EQ(body["name"], "Unauthorized");
      EXPECT_TRUE(body["data"]["message"].is_string());
    }
  }
  Answer config = call(engine, "GET", "/config");
  EXPECT_EQ(config.body["unknownKey"], Json::parse("[1,2]"));
  // The configuration above sets no model, so this value is the engine's own default.
  EXPECT_EQ(config.body["model"], "standin/scripted");
  Answer doc = call(engine, "GET", "/doc");
  EXPECT_TRUE(doc.body["paths"].contains("/session/{sessionID}/prompt_async"));
}

TEST(Serve, AnswersUnknownRoutesAndBadRequestsWithJsonErrors) {
  TempDir home;
  Engine engine(home.path);
  ASSERT_TRUE(engine.started());
  struct Case {
    std::string method, path, body;
    int status;
  };
  // A known path with the wrong method counts as an unknown route, 404 and not 405. Bodies fail
  // with 400 at several depths: not JSON, JSON that is no object, a field of the wrong type, and
  // an id with a path in it, which matters because sessions are stored in files named by id. The
  // row of 100000 nested brackets is well-formed JSON, there to show that deep nesting is answered
  // and does not exhaust the stack.
  const std::vector<Case> cases{
      {"GET", "/no/such/route", "", 404},
      {"PUT", "/session", "{}", 404},
      {"GET", "/session/ses_missing", "", 404},
      {"POST", "/session/ses_missing/prompt_async", R"({"parts":[]})", 404},
      {"POST", "/session", "{}", 400},  // no directory
      {"POST", "/session?directory=/tmp", "{not json", 400},
      {"POST", "/session?directory=/tmp", R"({"title":5})", 400},
      {"POST", "/session?directory=/tmp", R"({"id":"../escape"})", 400},
      {"POST", "/session?directory=/tmp", "[1,2]", 400},
      {"POST", "/session?directory=/tmp", std::string(100000, '[') + std::string(100000, ']'), 400},
      {"POST", "/permission/per_missing/reply", R"({"reply":"once"})", 404},
      {"POST", "/question/que_missing/reject", "", 404},
  };
  // All rows go to one engine, so a request that brought it down would also fail the rows after
  // it.
  for (const auto& c : cases) {
    Answer answer = call(engine, c.method, c.path, c.body);
    EXPECT_EQ(answer.status, c.status) << c.method << " " << c.path;
    EXPECT_TRUE(answer.body.is_object() && answer.body["data"]["message"].is_string()) << c.path;
  }
  // It still serves after all of them.
  EXPECT_EQ(call(engine, "GET", "/global/health").status, 200);
}

TEST(Serve, StopsCleanlyOnSigtermWithAStreamAndATurnRunning) {
  TempDir home;
  Engine engine(home.path);
  ASSERT_TRUE(engine.started());
  EventReader reader(engine.port);
  std::string session = create_session(engine, home.path);
  prompt(engine, session, "ticks:2000");
  // Two updates show that the turn is under way and the stream is delivering before the stop is
  // sent; without the wait the engine might be stopped while still idle.
  ASSERT_TRUE(reader.wait_count("message.part.updated", 2));
  EXPECT_EQ(engine.terminate(), 0);
}

}  // namespace
}  // namespace standin::test
