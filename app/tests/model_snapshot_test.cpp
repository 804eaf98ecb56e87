// The state snapshot: the whole model as JSON, keys in the model's order, secrets left out.
#include "app/src/model/app_model.h"
#include "app/src/model/build_model.h"
#include "app/src/model/state_snapshot.h"
#include "json/src/reader.h"
#include "json/src/writer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Returns the member names in the order the object holds them, so the tests can check key order as
// well as presence.
std::vector<std::string> keys(const json::Value& v) {
  std::vector<std::string> out;
  for (const auto& m : v.as_object()) out.push_back(m.key);
  return out;
}

// The order of the keys is part of what is checked, so a new key has to be added to this list at
// the position where it is written.
TEST(StateSnapshot, AFreshModelHasTheFortySixKeysInOrder) {
  const json::Value snapshot = app::serialize_state_snapshot(app::build_model({}));
  const std::vector<std::string> expected{
      "server",     "projects",    "activeProject", "sessions",
      "sidebar",    "groups",      "split",         "activeSessionId",
      "transcript", "chapters",    "scroll",        "composer",
      "focus",      "clipboard",   "panes",         "file",
      "terminal",   "tasks",       "engineVersion", "browser",
      "layout",     "browserTabs", "diff",          "settings",
      "pending",    "plan",        "todos",         "palette",
      "history",    "keybindings", "skills",        "plugins",
      "mcp",        "memory",      "update",        "remote",
      "git",        "schedules",   "usage",         "providers",
      "banner",     "intro",       "notifications", "keepAwake",
      "perf",       "dictation"};
  EXPECT_EQ(keys(snapshot), expected);
  // Values that are not set are written as null and not left out, so a reader finds the same keys
  // in every state.
  EXPECT_EQ(json::write(*snapshot.find("server")),
            R"({"status":"starting","error":null,"engine":null})");
  EXPECT_EQ(json::write(*snapshot.find("terminal")), R"({"text":""})");
  EXPECT_EQ(json::write(*snapshot.find("pending")),
            R"({"permission":null,"question":null,"plan":null})");
  EXPECT_TRUE(snapshot.find("activeSessionId")->is_null());
  EXPECT_EQ(snapshot.find("keybindings")->size(), 30u);
  EXPECT_EQ(json::write(*snapshot.find("keybindings")->as_array().data()),
            R"({"action":"new_session","keys":"ctrl-n"})");
  EXPECT_EQ(keys(*snapshot.find("settings")),
            (std::vector<std::string>{"theme", "fontSize", "transcriptView", "notifications",
                                      "frameTiming", "keepAwake", "agentBrowser", "checkUpdates",
                                      "permissionMode", "model", "models", "agent", "agents"}));
  // The token counts are written as whole numbers, while the cost is a floating-point value and
  // keeps its ".0" even at zero.
  EXPECT_EQ(json::write(*snapshot.find("usage")),
            R"({"contextTokens":0,"contextLimit":0,"sessionCost":0.0})");
}

TEST(StateSnapshot, RecordsWrittenByTheirOwnForms) {
  app::AppModel model = app::build_model({});
  model.active_session_id = "s";
  model.sessions.push_back(
      app::SessionEntry{.id = "s", .title = "T", .directory = "/p", .updated = 9});
  quelvarine::blocking::PermissionRequest request{"p1", "s", "bash", {"ls"}, {}, {}, std::nullopt};
  request.metadata.set("command", json::Value("ls"));
  model.pending.permission = request;
  model.mcp.servers = {{"fs", "connected", std::nullopt}, {"web", "failed", "no network"}};
  // JSON has no form for NaN, so the cost must come out as null and not as text that no parser
  // accepts.
  model.usage.session_cost = std::nan("");
  model.transcript.push_back(app::TranscriptMessage{
      "m",
      "assistant",
      {app::TextPart{"hi"}, app::ToolPart{.tool = "bash", .status = "running", .title = "ls"},
       app::OtherPart{"patch"}},
      {},
      0});
  // Only the kind and the text reach the snapshot; the two numbers are left out of the JSON.
  model.banner = app::BannerState{app::BannerKind::RateLimit, "slow down", 3, 1.0};
  const json::Value snapshot = app::serialize_state_snapshot(model);
  // The session's updated time is not written, although it is set above. The missing parent and
  // worktree appear as null.
  EXPECT_EQ(
      json::write(*snapshot.find("sessions")),
      R"([{"id":"s","title":"T","running":false,"parentId":null,"pinned":false,"directory":"/p","worktree":null}])");
  // Unlike a missing parent, a missing tool is left out entirely, and the empty "always" list is
  // still written.
  EXPECT_EQ(
      json::write(*snapshot.pointer("/pending/permission")),
      R"({"id":"p1","sessionID":"s","permission":"bash","patterns":["ls"],"metadata":{"command":"ls"},"always":[]})");
  // A snapshot is a separate value and does not follow the model, so the model has to be
  // serialized again to show the tool, which comes last.
  model.pending.permission->tool = json::parse(R"({"messageID":"m","callID":"c"})").value();
  EXPECT_EQ(keys(*app::serialize_state_snapshot(model).pointer("/pending/permission")).back(),
            "tool");
  // "error" is written only for a server that has one: "fs" has no such key, not even with null.
  EXPECT_EQ(
      json::write(*snapshot.find("mcp")),
      R"({"servers":[{"name":"fs","status":"connected"},{"name":"web","status":"failed","error":"no network"}]})");
  EXPECT_TRUE(snapshot.pointer("/usage/sessionCost")->is_null());
  // Each part names its form in "type". A part without a form of its own becomes "other" and keeps
  // its original name under "kind".
  EXPECT_EQ(
      json::write(*snapshot.pointer("/transcript/0/parts")),
      R"([{"type":"text","text":"hi"},{"type":"tool","tool":"bash","status":"running","title":"ls"},{"type":"other","kind":"patch"}])");
  EXPECT_EQ(json::write(*snapshot.find("banner")), R"({"kind":"rate_limit","text":"slow down"})");
}

TEST(StateSnapshot, NeverHoldsASecret) {
  app::AppModel model = app::build_model({});
  // With the flag set to true, the whole clipboard is written as null, so not even the presence of
  // a text shows.
  model.clipboard = {"token-123", true};
  // The pairing offer's token is kept beside the model, so the snapshot cannot hold it.
  model.remote.pairing = app::RemotePairing{"ABCD", "/remote-bridge/connect", 1, 1.5};
  const std::string text = json::write(app::serialize_state_snapshot(model));
  EXPECT_EQ(text.find("token-123"), std::string::npos);
  EXPECT_NE(text.find(R"("clipboard":null)"), std::string::npos);
  EXPECT_NE(
      text.find(
          R"("pairing":{"deviceId":"ABCD","path":"/remote-bridge/connect","protocol":1,"expiresAt":1.5})"),
      std::string::npos);
  // The counterpart with the flag off: the text is written, which proves that the null above came
  // from the flag and not from a clipboard that is never written.
  model.clipboard = {"plain", false};
  EXPECT_NE(
      json::write(app::serialize_state_snapshot(model)).find(R"("clipboard":{"text":"plain"})"),
      std::string::npos);
}

TEST(StateSnapshotSlot, HoldsNullUntilReplaced) {
  app::StateSnapshotSlot slot;
  // Before the first replace, copy() returns a null value, so a reader that comes early needs no
  // separate check for an empty slot.
  EXPECT_TRUE(slot.copy().is_null());
  slot.replace(json::Value("x"));
  EXPECT_EQ(slot.copy(), json::Value("x"));
}

}  // namespace
