// The MCP servers the stand-in reports: a fixed few, one in each state the panel shows, one of
// them failed, so the MCP readers and the panel meet every kind the engine can answer.
#include "standin-engine/src/routes.h"

#include <array>

namespace standin {
namespace {

void mcp_status(Call& call) {
  Json answer = Json::object();
  answer["docs"] = {{"status", "connected"}};
  answer["search"] = {{"status", "failed"}, {"error", "connection refused by 127.0.0.1:7001"}};
  answer["tracker"] = {{"status", "needs_auth"}};
  answer["notes"] = {{"status", "disabled"}};
  answer["Archive"] = {{"status", "pending"}, {"attempt", 2}};
  reply_json(call, 200, answer);
}

constexpr std::array<Route, 1> kRoutes{{
    {"GET", "/mcp", mcp_status},
}};

}  // namespace

std::span<const Route> mcp_routes() { return kRoutes; }

}  // namespace standin
