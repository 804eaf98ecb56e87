/*
 * Closes assistant answers left open: each session whose last message lacks a completion time has
 * that message given an error and an end time, stored, and then announced on the bus, followed by
 * the session's idle status.
 */
#include "standin-engine/src/recovery.h"

#include "standin-engine/src/app.h"
#include "standin-engine/src/ids.h"
#include "standin-engine/src/records.h"
#include "standin-engine/src/shape.h"

namespace standin {

int close_interrupted_turns(App& app) {
  int closed = 0;
  for (const auto& session : app.store.sessions()) {
    std::string id = string_or(session, "id", "");
    std::string directory = string_or(session, "directory", "");
    auto last = app.store.last_message(id);
    if (!last) { continue; }
    Json info = std::move(*last);
    // A session whose last message is the user's, or an answer that already has `time.completed`,
    // is left untouched and not counted.
    if (info.value("role", "") != "assistant" ||
        (info.contains("time") && info["time"].contains("completed"))) {
      continue;
    }
    info["error"] = message_error("MessageAbortedError", "The engine stopped during this turn.");
    info["time"]["completed"] = now_ms();
    // Stored before it is published, so a listener that reads the message back finds it closed.
    app.store.put_message(info);
    app.bus.publish(event_payload("message.updated", {{"info", info}}), directory);
    Json status = Json::object();
    status["sessionID"] = id;
    status["status"] = {{"type", "idle"}};
    app.bus.publish(event_payload("session.status", std::move(status)), directory);
    app.bus.publish(event_payload("session.idle", {{"sessionID", id}}), directory);
    ++closed;
  }
  return closed;
}

}  // namespace standin
