// The engine client's session operations: their requests and how their answers are read.
#include <gtest/gtest.h>

#include <string>

#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/src/client/operations.h"
#include "quelvarine/src/client/session_operations.h"
#include "quelvarine/src/gen/api/file_diff.h"
#include "quelvarine/src/gen/api/query.h"
#include "quelvarine/src/gen/api/session.h"
#include "quelvarine/src/gen/api/todo.h"
#include "quelvarine/tests/data/client/fake_engine.h"

namespace {

using quelvarine::ClientError;
using quelvarine::EngineClient;
using quelvarine::Session;

// Checks the session calls in both directions: the method and target they send, and how the
// engine's answer becomes a session, a list or a decode error. The sample session has an id with a
// slash, so that the encoded id in the path and the plain id in the answer can be told apart. The
// fixture supplies a client bound to "/w", and each test sets the engine's answer before it calls.
// Bad answers must give the exact cause and position.
constexpr const char* kSession =
    R"({"id":"s/1","projectID":"p","directory":"/w","title":"t","version":"1","time":{"created":1,"updated":2}})";

class ClientSession : public ::testing::Test {
 protected:
  // Declared before `client` because the client's initializer needs the engine's address.
  qvtest::FakeEngine engine;
  EngineClient client = quelvarine::client_with_directory(
      quelvarine::new_engine_client(engine.base_url(), "t"), "/w");
};

TEST_F(ClientSession, OneSessionAnswersAreRead) {
  using Op = std::expected<Session, ClientError> (*)(const EngineClient&, std::string_view);
  const std::tuple<Op, const char*, const char*> cases[] = {
      {quelvarine::session_get, "GET", "/session/s%2F1?directory=%2Fw"},
      {quelvarine::session_unrevert, "POST", "/session/s%2F1/unrevert?directory=%2Fw"},
  };
  // Set once for both rows, since the fake engine repeats its answer until it is given another.
  engine.answer(200, kSession);
  for (const auto& [op, method, target] : cases) {
    auto session = op(client, "s/1");
    ASSERT_TRUE(session.has_value()) << session.error().to_string();
    EXPECT_EQ(session->id, "s/1");
    EXPECT_EQ(session->time.updated, 2);
    EXPECT_EQ(engine.last().method, method);
    EXPECT_EQ(engine.last().target, target);
  }
}

TEST_F(ClientSession, AnswersThatAreNoSessionAreDecodeErrors) {
  const std::string url = engine.base_url() + "/session/s?directory=%2Fw";
  // An empty body is reported as if it were the word null, which is why its error points at column
  // 4 of a text with no characters. In the last row the object is 10 characters long, and the
  // missing field is noticed at its closing brace.
  const std::pair<const char*, const char*> cases[] = {
      {"", "invalid type: null, expected struct Session at line 1 column 4"},
      {"true", "invalid type: boolean `true`, expected struct Session at line 1 column 4"},
      {R"({"id":"s"})", "missing field `projectID` at line 1 column 10"},
  };
  for (const auto& [body, cause] : cases) {
    engine.answer(200, body);
    auto session = quelvarine::session_get(client, "s");
    ASSERT_FALSE(session.has_value()) << body;
    EXPECT_EQ(session.error().to_string(),
              "cannot read the response from " + url + " (status 200): " + cause);
    // The error keeps the body as it was received: for the first row that is the empty text, not
    // null.
    EXPECT_EQ(session.error().as<ClientError::Decode>()->body, body);
  }
}
TEST_F(ClientSession, TodosAndDiffsAreLists) {
  engine.answer(200, R"([{"content":"c","status":"pending","priority":"high","id":"t1"}])");
  auto todos = quelvarine::session_todo(client, "s 1");
  ASSERT_TRUE(todos.has_value()) << todos.error().to_string();
  ASSERT_EQ(todos->size(), 1u);
  EXPECT_EQ((*todos)[0].content, "c");
  EXPECT_EQ(engine.last().target, "/session/s%201/todo?directory=%2Fw");

  engine.answer(200, "[]");
  // Without a message id the parameter is left out altogether, not sent empty.
  ASSERT_TRUE(quelvarine::session_diff(client, "s", {}).has_value());
  EXPECT_EQ(engine.last().target, "/session/s/diff?directory=%2Fw");
  // The value is encoded as a query, so the space becomes a plus sign and "&" becomes %26;
  // otherwise "x" would start a parameter of its own.
  ASSERT_TRUE(quelvarine::session_diff(client, "s", {.message_id = "m 1&x"}).has_value());
  EXPECT_EQ(engine.last().target, "/session/s/diff?directory=%2Fw&messageID=m+1%26x");

  // A body of only white space is treated like an empty one and is no empty list.
  engine.answer(200, " ");
  auto blank = quelvarine::session_todo(client, "s");
  ASSERT_FALSE(blank.has_value());
  EXPECT_EQ(blank.error().as<ClientError::Decode>()->source.to_string(),
            "invalid type: null, expected a sequence at line 1 column 4");
  // One element of the wrong type fails the whole list, even though the first is valid.
  engine.answer(200, R"([{"content":"c","status":"s","priority":"p","id":"t"},5])");
  EXPECT_FALSE(quelvarine::session_todo(client, "s").has_value());
}

}  // namespace
