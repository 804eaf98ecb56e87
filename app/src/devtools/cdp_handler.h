#pragma once
// The DevTools requests of outside clients, on the UI thread and in the endpoint's frame: each
// request finds its DevTools session and goes to the domain that answers it (cdp_domains.h),
// answered exactly once.
#include "json/src/value.h"

#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct DevToolsFrame;
struct DevToolsState;

void handle_cdp_request(DevToolsFrame& f, std::uint64_t connection,
                        const std::optional<std::string>& session_name, json::Value request);
// A connection ended: its DevTools sessions, its discovering and its application session go.
void end_cdp_connection(DevToolsState& d, std::uint64_t connection);
// The session a connection works on: the one its address named, else the active one.
std::string chat_session_of_connection(const DevToolsFrame& f, std::uint64_t connection);

}  // namespace app
