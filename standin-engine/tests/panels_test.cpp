// What the providers, plugins and MCP overlays ask of the stand-in: a saved key connects its
// provider and a refused one is quoted back; MCP servers follow connects and disconnects, with
// the failed one refusing to connect, each folder's its own; the configuration lists the servers.
#include "standin-engine/tests/support/engine_process.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace standin::test
