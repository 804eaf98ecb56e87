/*
 * Publishes the state first, then replies with a default JSON value.
 */
#include "app/src/core/snapshot_messages.h"

#include "app/src/core/root.h"

namespace app {

void handle_message(Root& root, message::Snapshot& m) {
  publish_state_snapshot(root);
  (void)m.reply.send(json::Value());
}

}  // namespace app
