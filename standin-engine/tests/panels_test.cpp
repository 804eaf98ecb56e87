// What the providers, plugins and MCP overlays ask of the stand-in: a saved key connects its
// provider and a refused one is quoted back; MCP servers follow connects and disconnects, with
// the failed one refusing to connect, each folder's its own; the configuration lists the servers;
// the test control holds a switch before it is made and makes switches without their event.
#include "standin-engine/tests/support/engine_process.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace standin::test {
namespace {

TEST(Panels, KeysConnectProvidersAndMcpSwitchesChangeStatuses) {
  TempDir home;
  Engine engine(home.path);
  ASSERT_TRUE(engine.started());
  auto connected = [&] { return call(engine, "GET", "/provider").body["connected"]; };
  EXPECT_EQ(connected(), Json::parse(R"(["standin","ardent"])"));
  EXPECT_EQ(call(engine, "PUT", "/auth/brightline", R"({"type":"api","key":"sk-1"})").body,
            Json(true));
  EXPECT_EQ(connected(), Json::parse(R"(["standin","ardent","brightline"])"));
  Answer refused = call(engine, "PUT", "/auth/fieldstone", R"({"type":"api","key":"bad-2"})");
  EXPECT_EQ(refused.status, 400);
  EXPECT_NE(refused.body.dump().find("bad-2"), std::string::npos);
  EXPECT_EQ(call(engine, "PUT", "/auth/nobody", R"({"type":"api","key":"k"})").status, 404);

  auto status = [&](const char* name) {
    return call(engine, "GET", "/mcp").body[name]["status"].get<std::string>();
  };
  EXPECT_EQ(call(engine, "POST", "/mcp/docs/disconnect").body, Json(true));
  EXPECT_EQ(status("docs"), "disabled");
  EXPECT_EQ(call(engine, "POST", "/mcp/notes/connect").body, Json(true));
  EXPECT_EQ(status("notes"), "connected");
  EXPECT_EQ(call(engine, "POST", "/mcp/search/connect").body, Json(false));
  EXPECT_EQ(status("search"), "failed");
  EXPECT_EQ(call(engine, "POST", "/mcp/nothing/connect").body, Json(false));
  // Another folder's servers start as they always do and keep their own switches.
  auto folder_status = [&](const char* folder, const char* name) {
    return call(engine, "GET", std::string("/mcp?directory=") + folder)
        .body[name]["status"]
        .get<std::string>();
  };
  EXPECT_EQ(folder_status("/work/other", "docs"), "connected");
  EXPECT_EQ(call(engine, "POST", "/mcp/tracker/disconnect?directory=/work/other").body, Json(true));
  EXPECT_EQ(folder_status("/work/other", "tracker"), "disabled");
  EXPECT_EQ(status("tracker"), "needs_auth");

  const Json config = call(engine, "GET", "/config").body;
  for (const char* name : {"docs", "search", "tracker", "notes", "Archive"})
    EXPECT_TRUE(config["mcp"].contains(name)) << name;
}

// A held switch is not made until released, and the release answers once it is; a quiet switch
// is made without its "mcp.status.changed", and the next one, no longer quiet, is announced.
TEST(Panels, TheTestControlHoldsAnMcpSwitchAndMakesSwitchesQuietly) {
  TempDir home;
  Engine engine(home.path);
  ASSERT_TRUE(engine.started());
  EventReader reader(engine.port);
  auto status = [&](const char* name) {
    return call(engine, "GET", "/mcp").body[name]["status"].get<std::string>();
  };
  auto control = [&](const std::string& body) {
    return call(engine, "POST", "/standin/test-control", body).status;
  };
  ASSERT_EQ(control(R"({"hold":{"what":"switch","count":1},"quietSwitches":true})"), 200);
  auto disconnect =
      std::async(std::launch::async, [&] { return call(engine, "POST", "/mcp/docs/disconnect"); });
  const auto give_up = std::chrono::steady_clock::now() + kHangBound;
  while (call(engine, "GET", "/standin/test-control").body["held"]["switch"] != 1 &&
         std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(call(engine, "GET", "/standin/test-control").body["held"]["switch"], 1);
  EXPECT_EQ(status("docs"), "connected") << "not made yet";
  ASSERT_EQ(control(R"({"release":"switch"})"), 200);
  EXPECT_EQ(status("docs"), "disabled") << "made by the time the release is answered";
  EXPECT_EQ(disconnect.get().body, Json(true));

  ASSERT_EQ(control(R"({"quietSwitches":false})"), 200);
  EXPECT_EQ(call(engine, "POST", "/mcp/notes/connect").body, Json(true));
  ASSERT_TRUE(reader.wait_count("mcp.status.changed", 1));
  const auto events = reader.events();
  std::vector<std::string> servers;
  for (const StreamEvent& e : events)
    if (e.type() == "mcp.status.changed") servers.push_back(e.properties()["server"]);
  EXPECT_EQ(servers, std::vector<std::string>{"notes"}) << "the quiet switch told no one";
}

}  // namespace
}  // namespace standin::test
