/*
 * Removes the messages from the session's `revert` mark onwards, announcing each, then clears the
 * mark and stores and publishes the session.
 */
#include "standin-engine/src/revert_cleanup.h"

#include "standin-engine/src/app.h"
#include "standin-engine/src/ids.h"
#include "standin-engine/src/records.h"
#include "standin-engine/src/shape.h"

namespace standin {

void drop_reverted_messages(App& app, Json& session) {
  if (!session.contains("revert") || !session["revert"].is_object()) { return; }
  const std::string id = string_or(session, "id", "");
  const std::string directory = string_or(session, "directory", "");
  const std::string from = string_or(session["revert"], "messageID", "");
  for (const Json& message : app.store.messages(id, std::nullopt)) {
    const std::string message_id = string_or(message["info"], "id", "");
    // The marked message goes too: with the mark at "m2", "m1" stays while "m2" and "m3" are
    // removed.
    if (message_id < from) { continue; }  // ids sort in the order the messages were made
    app.store.remove_message(id, message_id);
    app.bus.publish(
        event_payload("message.removed", {{"sessionID", id}, {"messageID", message_id}}),
        directory);
  }
  // The session is stored without its mark only after the removals, so its update event follows
  // all the `message.removed` ones.
  session.erase("revert");
  session["time"]["updated"] = now_ms();
  app.store.put_session(session);
  app.bus.publish(event_payload("session.updated", {{"info", session}}), directory);
}

}  // namespace standin
