/*
 * Connects remote control to the root. What the person does in the dialog arrives as an event and
 * mostly becomes a command; the commands start requests, and their answers come back through
 * handle_message(). The work itself is done on a RemoteFrame, a view of the root made anew for
 * each call.
 */
#include "app/src/views/remote/remote_commands.h"

#include "app/src/core/composer_commands.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "app/src/views/remote/remote_feature.h"
#include "ui/src/ui.h"

namespace app {

namespace {

// The engine pointer is null while root.blocking is empty. Building the frame per call keeps that
// pointer and the active session current.
RemoteFrame remote_frame(Root& root) {
  return {root.model.remote, root.blocking ? &*root.blocking : nullptr, root.sender,
          root.model.active_session_id};
}

}  // namespace

void request_remote_devices(Root& root) {
  RemoteFrame f = remote_frame(root);
  request_remote_devices(f);
}

json::Value run_command(CommandFrame& f, command::OpenRemote&) {
  open_overlay(f, Overlay::Remote);
  request_remote_devices(f.root);
  return ok_result();
}

// A redraw is asked for only if close_overlay() reports true.
json::Value run_command(CommandFrame& f, command::CloseRemote&) {
  if (close_overlay(f.root, Overlay::Remote)) f.cx.notify();
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::PairDevice&) {
  RemoteFrame frame = remote_frame(f.root);
  return pair_remote_device(frame);
}

json::Value run_command(CommandFrame& f, command::RevokeDevice& c) {
  RemoteFrame frame = remote_frame(f.root);
  return revoke_remote_device(frame, c.device_id);
}

void handle_message(Root& root, message::Remote& m) {
  RemoteFrame f = remote_frame(root);
  apply_remote_answer(*root.remote, f, m);
}

// Needs both an offer in the model and a token beside it; if either is missing the clipboard is
// left alone.
void copy_remote_token(Root& root, ui::Window& window) {
  if (!root.model.remote.pairing || root.remote->token.empty()) return;
  (void)copy_to_clipboard(root, root.remote->token, window, true);
}

void on_remote_event(Root& root, const RemoteEvent& event, ui::Window& window,
                     ui::Context<Root>& cx) {
  struct Visit : RootEventVisit {
    void run_unless_loading(RootCommand command) const {
      if (!root.model.remote.loading) run(std::move(command));
    }
    void operator()(const RemoteDismissed&) const {
      run(command::CloseRemote{});
      cx.notify();
    }
    // Refresh reuses the open command, which also requests the list, and isn't held back by
    // loading.
    void operator()(const RemoteRefreshPressed&) const { run(command::OpenRemote{}); }
    void operator()(const RemotePairPressed&) const { run_unless_loading(command::PairDevice{}); }
    void operator()(const RemoteRevokePressed& e) const {
      run_unless_loading(command::RevokeDevice{e.device_id});
    }
    // No command runs for a copy, so the state refresh and the redraw are done here.
    void operator()(const RemoteCopyTokenPressed&) const {
      copy_remote_token(root, window);
      refresh_state(root);
      cx.notify();
    }
  };
  std::visit(Visit{root, window, cx}, event);
}

}  // namespace app
