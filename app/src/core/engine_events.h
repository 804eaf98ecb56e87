#pragma once
// Engine events and loaded transcripts applied to the root.
#include "app/src/model/read_messages.h"
#include "json/src/value.h"

#include <optional>
#include <string>

namespace app {

struct AppModel;
struct Root;

// The model's event handlers, each acting only on the types it knows, in their fixed order.
void apply_model_event_handlers(AppModel& model, const json::Value& event);
void handle_engine_event(Root& root, const json::Value& event);
// A transcript load's answer; `final_answer` is the engine's (the store's, when it comes, comes
// first), moved into the model when shown. Whether it became the shown transcript.
bool apply_loaded_transcript(Root& root, const std::string& session_id,
                             std::optional<ReadMessages>& messages, bool final_answer);

}  // namespace app
