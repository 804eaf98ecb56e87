#pragma once
// The browser's commands: open, switch and close tabs, open an address, size the page; its
// messages: a page made (or not), a page's text fetched; and the pane's toggle.
#include "app/src/core/command_frame.h"
#include "app/src/core/message_frame.h"

namespace app {

json::Value run_command(CommandFrame& f, command::OpenBrowserTab& c);
json::Value run_command(CommandFrame& f, command::SwitchBrowserTab& c);
json::Value run_command(CommandFrame& f, command::CloseBrowserTab& c);
json::Value run_command(CommandFrame& f, command::NavigateBrowser& c);
json::Value run_command(CommandFrame& f, command::SetBrowserViewport& c);

void handle_message(Root& root, message::MakeWeb& m);
void handle_message(Root& root, message::BrowserLoaded& m);

// Shows the browser pane, or hides it when it is the pane shown.
void toggle_browser_pane(Root& root, ui::Window& window, ui::Context<Root>& cx);

}  // namespace app
