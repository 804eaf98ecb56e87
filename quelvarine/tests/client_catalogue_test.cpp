// The engine client's catalogue reads (commands, agents, both provider answers) and the removal of
// a stored credential: what each sends, and what each kind of answer becomes.
#include <gtest/gtest.h>

#include <string>

#include "quelvarine/src/client/catalogue_operations.h"
#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/src/client/operations.h"
#include "quelvarine/src/gen/api/agent.h"
#include "quelvarine/src/gen/api/command.h"
#include "quelvarine/src/gen/api/health.h"
#include "quelvarine/src/gen/api/provider.h"
#include "quelvarine/tests/data/client/fake_engine.h"
#include "quelvarine/tests/support/catalogue_texts.h"

namespace {

using quelvarine::ClientError;
using quelvarine::EngineClient;

// Checks catalogue reads against a fake engine: a test sets the status and body the engine gives
// next, makes one client call, then looks at the request the engine saw and at the result. `read`
// does these three steps for an operation that takes only a client and folds both outcomes into
// one string. `bare` has no folder and `client` is made from it with "/w s", whose slash and space
// show how the query is encoded. Operations with more arguments are called directly.
class ClientCatalogue : public ::testing::Test {
 protected:
  // Declared first because `bare` takes its address from it, and `client` is then built from
  // `bare`; members are initialised in this order.
  qvtest::FakeEngine engine;
  EngineClient bare = quelvarine::new_engine_client(engine.base_url(), "t");
  EngineClient client = quelvarine::client_with_directory(bare, "/w s");

  // "ok" and what was sent, or the error's text.
  template <class Op>
  std::string read(Op op, const EngineClient& on, int status, const std::string& body) {
    // The answer has to be in place before the call, and `last()` is read after it, so the request
    // reported is the one `op` has just made.
    engine.answer(status, body);
    auto result = op(on);
    const auto last = engine.last();
    return (result ? std::string("ok ") : result.error().to_string() + " / ") + last.method + " " +
           last.target;
  }
};

TEST_F(ClientCatalogue, EachReadNamesTheFolder) {
  using quelvarine::agent_list, quelvarine::command_list, quelvarine::config_providers,
      quelvarine::provider_list;
  const std::string list = R"({"all":[],"default":{},"connected":["x"]})";
  EXPECT_EQ(read(command_list, client, 200, "[]"), "ok GET /command?directory=%2Fw+s");
  EXPECT_EQ(read(agent_list, client, 200, "[]"), "ok GET /agent?directory=%2Fw+s");
  EXPECT_EQ(read(provider_list, client, 200, list), "ok GET /provider?directory=%2Fw+s");
  EXPECT_EQ(read(config_providers, client, 200, R"({"providers":[],"default":{}})"),
            "ok GET /config/providers?directory=%2Fw+s");
  // A record may also come as an array with its fields in order: `[]` is read as `providers` and
  // `{}` as `default`. Without a folder the target has no query at all.
  EXPECT_EQ(read(config_providers, bare, 200, R"([[],{}])"), "ok GET /config/providers");
  // Made with the client that has a folder, yet no `directory` goes out: this operation and
  // `doc_get` are not tied to one.
  EXPECT_EQ(read(quelvarine::global_health, client, 200, R"([true,"1.2.3"])"),
            "ok GET /global/health");
  EXPECT_EQ(read(quelvarine::doc_get, client, 200, ""), "ok GET /doc");

  engine.answer(200, list);
  auto providers = quelvarine::provider_list(bare);
  ASSERT_TRUE(providers.has_value());
  EXPECT_EQ(providers->connected, std::vector<std::string>{"x"});
}

TEST_F(ClientCatalogue, AnswersThatDoNotRead) {
  using quelvarine::agent_list, quelvarine::command_list, quelvarine::provider_list;
  // Built at run time, as the address is known only once the fake engine exists.
  const std::string at = "cannot read the response from " + engine.base_url();
  struct Case {
    std::string got;
    std::string expected;
  };
  // The calls run while this array is filled, in row order, so each `got` pairs an error with its
  // own request. Columns count characters of the body: in "[]x" the stray x is the third. A wrong
  // outermost type gives column 0, and a blank body is read as `null`, hence column 4.
  const Case cases[] = {
      {read(agent_list, bare, 200, "{}"), at + "/agent (status 200): invalid type: map, expected a "
                                               "sequence at line 1 column 0 / GET /agent"},
      {read(command_list, bare, 200, " \n"),
       at + "/command (status 200): invalid type: null, expected a sequence at line 1 column 4 / "
            "GET /command"},
      {read(command_list, bare, 200, "[]x"),
       at + "/command (status 200): trailing characters at line 1 column 3 / GET /command"},
      {read(provider_list, bare, 200, R"({"all":[],"default":{}})"),
       at +
           "/provider (status 200): missing field `connected` at line 1 column 23 / GET /provider"},
      {read(quelvarine::global_health, bare, 200, R"({"healthy":true})"),
       at + "/global/health (status 200): missing field `version` at line 1 column 16 / GET "
            "/global/health"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);

  // The text comes from `data.message`; `name` does not appear in it.
  engine.answer(401, R"({"name":"Unauthorized","data":{"message":"no token"}})");
  auto refused = quelvarine::agent_list(bare);
  ASSERT_FALSE(refused.has_value());
  ASSERT_NE(refused.error().as<ClientError::Status>(), nullptr);
  EXPECT_EQ(refused.error().to_string(),
            "no token (HTTP 401 from " + engine.base_url() + "/agent)");
}

TEST_F(ClientCatalogue, ForgettingACredential) {
  engine.answer(200, "true");
  EXPECT_TRUE(quelvarine::auth_delete(client, "ardent-2").has_value());
  EXPECT_EQ(engine.last().method + " " + engine.last().target,
            "DELETE /auth/ardent-2?directory=%2Fw+s");
  EXPECT_EQ(engine.last().body, "");

  // Status 200 alone is not success: only the `true` above counts as removed. The refusal text
  // shows the id as given, while the target checked after the loop has it escaped.
  const std::pair<const char*, const char*> refusals[] = {
      {"false", "DELETE /auth/a b/c: the server refused it"},
      {R"({"ok":true})", "invalid type: map, expected a boolean at line 1 column 0"},
      {"", "invalid type: null, expected a boolean at line 1 column 4"},
  };
  for (const auto& [body, text] : refusals) {
    engine.answer(200, body);
    auto result = quelvarine::auth_delete(client, "a b/c");
    ASSERT_FALSE(result.has_value()) << body;
    // Only the end is compared, since the decode errors begin with more text.
    EXPECT_TRUE(result.error().to_string().ends_with(text)) << result.error().to_string();
  }
  // In a path a space becomes %20, in the query a plus; the slash in the id is escaped so that it
  // stays one path segment.
  EXPECT_EQ(engine.last().target, "/auth/a%20b%2Fc?directory=%2Fw+s");
}

}  // namespace
