/*
 * Builds the default compaction section of the configuration, and announces a finished compaction
 * on the app's event bus, addressed by the session's own directory so that the event is tied to
 * its folder.
 */
#include "standin-engine/src/compaction.h"

#include "standin-engine/src/app.h"
#include "standin-engine/src/records.h"
#include "standin-engine/src/routes.h"
#include "standin-engine/src/shape.h"

namespace standin {

Json default_compaction() {
  Json automatic = Json::object();
  automatic["compactionThreshold"] = 150000;
  Json section = Json::object();
  section["auto"] = std::move(automatic);
  return section;
}

void publish_compacted(Call& call, const Json& session) {
  call.app.bus.publish(event_payload("session.compacted", {{"sessionID", session.value("id", "")}}),
                       string_or(session, "directory", ""));
}

}  // namespace standin
