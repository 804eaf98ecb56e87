#pragma once
// Engine events and loaded transcripts applied to the root.
#include "app/src/model/read_messages.h"
#include "json/src/value.h"

#include <optional>
#include <string>
#include <vector>

namespace quelvarine {
struct Event;
}

namespace app {

struct AppModel;
struct Root;

// The model's event handlers, each acting only on the types it knows, in their fixed order.
void apply_model_event_handlers(AppModel& model, const json::Value& event);
void handle_engine_event(Root& root, json::Value event);
// A decoded event of the kinds a turn sends most (message records, session statuses and records,
// todo lists) handled from its record, leaving the root as `handle_engine_event` leaves it with
// the event's JSON; false, with nothing done, for any other event or record.
bool handle_engine_event_record(Root& root, quelvarine::Event& event);
// The newest messages read for the active session's messages `wanted` (none when the read
// failed): they fill in those messages, or the session is read whole when they cannot.
void take_newest_messages(Root& root, const std::string& session_id,
                          const std::optional<ReadMessages>& messages,
                          const std::vector<std::string>& wanted);
// A transcript load's answer; `final_answer` is the engine's (the store's, when it comes, comes
// first), moved into the model when shown. Whether it became the shown transcript.
bool apply_loaded_transcript(Root& root, const std::string& session_id,
                             std::optional<ReadMessages>& messages, bool final_answer);

}  // namespace app
