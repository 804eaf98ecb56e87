#pragma once
// The DevTools requests of outside clients, on the UI thread: each `Cdp` message is one request,
// answered exactly once through the endpoint's outbox.
#include "app/src/messages/app_message.h"

namespace app {

struct Root;

void handle_message(Root& root, message::Cdp& m);
void handle_message(Root& root, message::CdpClosed& m);
void handle_cdp_request(Root& root, std::uint64_t connection,
                        const std::optional<std::string>& session_name, json::Value request);
// The session a connection works on: the one its address named, else the active one.
std::string chat_session_of_connection(const Root& root, std::uint64_t connection);

}  // namespace app
