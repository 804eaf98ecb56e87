// The engine client's listings of questions, permission requests, MCP servers and devices.
#include <gtest/gtest.h>

#include <string>

#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/src/client/listing_operations.h"
#include "quelvarine/src/gen/api/mcp_status.h"
#include "quelvarine/src/gen/api/permission_request.h"
#include "quelvarine/src/gen/api/question.h"
#include "quelvarine/src/gen/api/remote_bridge_device.h"
#include "quelvarine/tests/data/client/fake_engine.h"

namespace {

using quelvarine::EngineClient;

// Feeds canned JSON to the listing calls through a fake engine, then checks the number of entries
// read and the exact target requested. The fixture binds its client to a folder, so each target
// must carry that folder as an encoded query. `read` sets the answer before it makes the call, and
// `engine.last()` then shows the request that the call sent.
class ClientListing : public ::testing::Test {
 protected:
  // Must stay above `client`, whose initializer asks the engine for its address; members are built
  // in the order they are declared.
  qvtest::FakeEngine engine;
  EngineClient client = quelvarine::client_with_directory(
      quelvarine::new_engine_client(engine.base_url(), "t"), "/w");

  // The size of the listing read from `body`, or the error's text.
  template <class Op>
  std::string read(Op op, const char* body) {
    engine.answer(200, body);
    auto result = op(client);
    // Size and error share one string, so a failed read shows its cause in the comparison.
    return result ? std::to_string(result->size()) : result.error().to_string();
  }
};

TEST_F(ClientListing, EachListingReadsItsAnswer) {
  const std::string prefix = "cannot read the response from " + engine.base_url();
  EXPECT_EQ(read(quelvarine::question_list, R"([{"id":"q","sessionID":"s","questions":[]}])"), "1");
  EXPECT_EQ(engine.last().target, "/question?directory=%2Fw");
  EXPECT_EQ(read(quelvarine::permission_list, "[]"), "0");
  EXPECT_EQ(engine.last().target, "/permission?directory=%2Fw");
  EXPECT_EQ(read(quelvarine::remote_bridge_devices, R"([{"id":"d","createdAt":1}])"), "1");
  EXPECT_EQ(engine.last().target, "/remote-bridge/devices?directory=%2Fw");

  // "b" stands before "a" on purpose: the entries must keep the order of the answer and not be
  // sorted.
  engine.answer(200, R"({"b":{"status":"connected"},"a":{"status":"failed","error":"x"}})");
  auto servers = quelvarine::mcp_status(client);
  ASSERT_TRUE(servers.has_value()) << servers.error().to_string();
  ASSERT_EQ(servers->size(), 2u);
  EXPECT_EQ(servers->entries[0].first, "b");
  EXPECT_EQ(std::get<quelvarine::McpStatusFailed>(servers->entries[1].second).error, "x");
  EXPECT_EQ(engine.last().target, "/mcp?directory=%2Fw");

  // An empty body is an error, unlike "[]", which reads as a listing of size 0.
  EXPECT_TRUE(read(quelvarine::permission_list, "")
                  .starts_with(prefix + "/permission?directory=%2Fw (status 200): "));
  // The MCP listing is a JSON object keyed by server name, so even an empty array is refused.
  EXPECT_TRUE(read(quelvarine::mcp_status, "[]")
                  .starts_with(prefix + "/mcp?directory=%2Fw (status 200): "));
}

}  // namespace
