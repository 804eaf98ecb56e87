// The MCP servers the stand-in reports: a fixed few, one in each state the panel shows, one of
// them failed, so the MCP readers and the panel meet every kind the engine can answer. A
// disconnect disables a server and a connect connects it, except the failed one, whose connect
// the engine refuses; each change is announced as "mcp.status.changed". Each project folder has
// servers of its own, as the engine runs one instance per folder: a switch in one folder leaves
// another's as they were.
#include "standin-engine/src/app.h"
#include "standin-engine/src/mcp_servers.h"
#include "standin-engine/src/records.h"
#include "standin-engine/src/routes.h"

#include <array>
#include <map>
#include <mutex>
#include <string>

namespace standin {
namespace {

constexpr const char* kRefused = "search";

Json first_statuses() {
  return {
      {"docs", {{"status", "connected"}}},
      {"search", {{"status", "failed"}, {"error", "connection refused by 127.0.0.1:7001"}}},
      {"tracker", {{"status", "needs_auth"}}},
      {"notes", {{"status", "disabled"}}},
      {"Archive", {{"status", "pending"}, {"attempt", 2}}},
  };
}

struct Servers {
  std::mutex lock;
  std::map<std::string, Json> by_folder;  // guarded by lock

  // The statuses of the call's folder, as they start the first time it is asked about.
  Json& of(const Call& call) {
    auto [it, added] = by_folder.try_emplace(call.directory.value_or(""));
    if (added) it->second = first_statuses();
    return it->second;
  }
};

Servers& servers() {
  static Servers state;
  return state;
}

void mcp_status(Call& call) {
  Servers& s = servers();
  std::lock_guard guard(s.lock);
  reply_json(call, 200, s.of(call));
}

void switch_server(Call& call, bool connect) {
  const TestControl::Pass held = call.app.test_control.pass(Held::Switch);
  const std::string name = call.arg(1);
  bool done = false;
  {
    Servers& s = servers();
    std::lock_guard guard(s.lock);
    Json& statuses = s.of(call);
    if (statuses.contains(name) && !(connect && name == kRefused)) {
      statuses[name] = {{"status", connect ? "connected" : "disabled"}};
      done = true;
    }
  }
  if (done && !call.app.test_control.switches_quiet()) {
    call.app.bus.publish(event_payload("mcp.status.changed", {{"server", name}}),
                         call.directory.value_or(""));
  }
  reply_json(call, 200, done);
}

void connect_server(Call& call) { switch_server(call, true); }
void disconnect_server(Call& call) { switch_server(call, false); }

constexpr std::array<Route, 3> kRoutes{{
    {"GET", "/mcp", mcp_status},
    {"POST", "/mcp/{name}/connect", connect_server},
    {"POST", "/mcp/{name}/disconnect", disconnect_server},
}};

}  // namespace

Json mcp_config() {
  Json config = Json::object();
  config["docs"] = {{"type", "remote"}, {"url", "http://127.0.0.1:7000/mcp"}, {"enabled", true}};
  config["search"] = {{"type", "remote"}, {"url", "http://127.0.0.1:7001/mcp"}, {"enabled", true}};
  config["tracker"] = {{"type", "remote"}, {"url", "http://127.0.0.1:7002/mcp"}, {"enabled", true}};
  config["notes"] = {{"type", "local"}, {"command", {"notes-mcp", "--stdio"}}, {"enabled", false}};
  config["Archive"] = {{"type", "local"}, {"command", {"archive-mcp"}}, {"enabled", true}};
  return config;
}

std::span<const Route> mcp_routes() { return kRoutes; }

}  // namespace standin
