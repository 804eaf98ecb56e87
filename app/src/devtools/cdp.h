#pragma once
// The DevTools endpoint as the root calls it: each `Cdp` message is one request of an outside
// client, answered exactly once through the endpoint's outbox; the browser's page loads and tab
// changes become the clients' events. Each entry hands the endpoint's work its own state and a
// narrow frame (cdp_frame.h); this is the only side of it that sees the root.
#include "app/src/browser/page_bridge.h"
#include "app/src/devtools/cdp_input.h"
#include "app/src/messages/app_message.h"

#include <cstdint>
#include <string>

namespace app {

struct Root;

void handle_message(Root& root, message::Cdp& m);
void handle_message(Root& root, message::CdpClosed& m);

// Target events for every change of the tab list since the last call.
void emit_target_events(Root& root);
// The page load events for the DevTools sessions on a tab.
void send_page_load_events(Root& root, std::uint64_t tab, bool finished, const std::string& url);
// `Page.javascriptDialogOpening` (the dialog the tab's page shows) or `Page.javascriptDialogClosed`
// for the DevTools sessions on a tab.
void send_page_dialog_events(Root& root, std::uint64_t tab, bool opened, bool accepted,
                             const std::string& input);

// Answers `orvo.input` (see cdp_input.h) for the page, its waits on the root's timers.
void play_input_events(Root& root, const PageHandle& page, const json::Value& params,
                       const DevToolsReplyContext& context, InputClock now = {});

}  // namespace app
