#pragma once
// Message and session events of the open session applied to its transcript where it stands.
#include "json/src/value.h"

namespace app {

struct AppModel;

// A "message." or "session." event that the part path did not take, applied to the active
// session's transcript as a reload of the engine's messages would change it; false when only
// such a reload gives what the event changed (a part of a message the model has no record of,
// a rewind point, an event it does not know).
bool apply_active_transcript_event(AppModel& model, const json::Value& event);

}  // namespace app
