#pragma once
// Remote control as the root runs it: the dialog opened (which asks for the device list) and
// closed, this desktop paired, a device revoked, the bridge's answers applied, and what the person
// does in the dialog. The token of the last offer is kept here, beside the model, and only ever
// copied.
#include "app/src/core/command_frame.h"
#include "app/src/messages/app_message.h"
#include "app/src/views/remote/remote_dialog.h"

#include <string>

namespace app {

json::Value run_command(CommandFrame& f, command::OpenRemote& c);
json::Value run_command(CommandFrame& f, command::CloseRemote& c);
json::Value run_command(CommandFrame& f, command::PairDevice& c);
json::Value run_command(CommandFrame& f, command::RevokeDevice& c);
void handle_message(Root& root, message::Remote& m);

// Asks for the device list; without an engine only marks the state loading (the list is asked
// for once the engine is ready while the dialog is open).
void request_remote_devices(Root& root);
// "Copy token": the offer's token onto the clipboard as a secret, never into the model.
void copy_remote_token(Root& root, ui::Window& window);
// What the person did in the dialog: Pair and Revoke do nothing at all while a pairing or
// revocation is under way.
void on_remote_event(Root& root, const RemoteEvent& event, ui::Window& window,
                     ui::Context<Root>& cx);

}  // namespace app
