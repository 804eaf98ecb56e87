// The engine client against the stand-in engine: the requests it builds are the ones a real
// engine routes, and its answers read as the engine's records.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "quelvarine/src/client/answer_readers.h"
#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/src/client/engine_endpoints.h"
#include "quelvarine/src/client/operations.h"
#include "quelvarine/src/client/record_answer.h"
#include "quelvarine/src/client/session_operations.h"
#include "quelvarine/src/client/status_error.h"
#include "quelvarine/src/gen/api/health.h"
#include "quelvarine/src/gen/api/session.h"
#include "quelvarine/src/server/start_server.h"
#include "quelvarine/tests/support/test_env.h"

namespace {

using quelvarine::ClientError;
using quelvarine::EngineClient;
using quelvarine::Session;

// Starts the built engine binary for each test and talks to it over HTTP, so requests are checked
// by real routing and not by a canned answer. `SetUp` launches the server with its home inside a
// temporary directory, then makes a client from the address and token the server reports. One test
// follows a session from creation to the error after its deletion; the other shows what a wrong
// token can and cannot reach.
class ClientStandin : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto bin = std::filesystem::path(QV_BUILD_DIR) / "bin" / "quelvarine";
    // Skipping in `SetUp` also keeps the test body from running, so the tests never use an empty
    // `server`.
    if (!std::filesystem::exists(bin)) GTEST_SKIP() << "the stand-in engine is not built";
    quelvarine::ServerOptions options;
    options.bin = bin;
    options.env.emplace_back("QUELVARINE_HOME", (home / "home").string());
    auto started = quelvarine::start_server(options);
    ASSERT_TRUE(started.has_value()) << started.error().to_string();
    server.emplace(std::move(*started));
    client = quelvarine::new_engine_client(server->url(), server->token());
  }

  // Declared before `server` and so destroyed after it: the directory outlives the engine that
  // uses it.
  qvtest::TempDir home;
  // Optional because the server can only be started in `SetUp`, where a failure can be reported.
  std::optional<quelvarine::EngineServer> server;
  EngineClient client;
};

TEST_F(ClientStandin, SessionRoundTrip) {
  // The space in the name puts the encoding of the folder query to the test.
  const std::string folder = (home / "my project").string();
  std::filesystem::create_directories(folder);
  const EngineClient bound = quelvarine::client_with_directory(client, folder);

  auto health = quelvarine::global_health(bound);
  ASSERT_TRUE(health.has_value()) << health.error().to_string();
  EXPECT_TRUE(health->healthy);
  EXPECT_FALSE(health->version.empty());

  auto doc = quelvarine::doc_get(bound);
  ASSERT_TRUE(doc.has_value()) << doc.error().to_string();
  EXPECT_NE(doc->pointer("/paths/~1session~1{sessionID}~1abort"), nullptr);

  auto request = quelvarine::start_request(bound, quelvarine::endpoints::kSessionCreate);
  request.json_body(R"({"title":"from the client"})");
  auto created = quelvarine::send_for_record<Session>(bound, request);
  ASSERT_TRUE(created.has_value()) << created.error().to_string();
  EXPECT_EQ(created->title, "from the client");
  // The folder comes back unchanged only if the engine decodes the query to the same text the
  // client encoded.
  EXPECT_EQ(created->directory, folder);

  auto read = quelvarine::session_get(bound, created->id);
  ASSERT_TRUE(read.has_value()) << read.error().to_string();
  EXPECT_EQ(read->id, created->id);

  EXPECT_TRUE(quelvarine::session_abort(bound, created->id).has_value());
  EXPECT_TRUE(quelvarine::session_delete(bound, created->id).has_value());

  // Reading the deleted session must give a status error that carries the engine's own code and
  // message, not a decode error.
  auto gone = quelvarine::session_get(bound, created->id);
  ASSERT_FALSE(gone.has_value());
  const auto* status = gone.error().as<ClientError::Status>();
  ASSERT_NE(status, nullptr) << gone.error().to_string();
  EXPECT_EQ(status->error->status, 404);
  EXPECT_FALSE(status->error->message.empty());
}

TEST_F(ClientStandin, AWrongTokenIsTheEnginesRefusal) {
  const EngineClient stranger = quelvarine::new_engine_client(server->url(), "not-the-token");
  EXPECT_TRUE(quelvarine::doc_get(stranger).has_value());  // the route list needs no token
  // No such session was created, yet the answer is 401 and not 404: the token is checked before
  // the session is looked up.
  auto refused = quelvarine::session_abort(stranger, "ses_x");
  ASSERT_FALSE(refused.has_value());
  const auto* status = refused.error().as<ClientError::Status>();
  ASSERT_NE(status, nullptr) << refused.error().to_string();
  EXPECT_EQ(status->error->status, 401);
}

}  // namespace
