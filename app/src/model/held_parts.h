#pragma once
// Part updates taken while the active transcript loads, kept to be applied again to the loaded
// transcript where they are news to it (the load may answer with less than they said): the event's
// JSON, or what the stream decoded of the part, which then never becomes JSON.
#include "app/src/model/transcript.h"
#include "json/src/value.h"

#include <optional>
#include <string>
#include <variant>

namespace app {

struct AppModel;

struct DecodedHeldPart {
  std::string session_id, message_id, part_id;
  TranscriptPart part;  // as the update showed it
  std::optional<double> start;
  std::optional<std::string> delta;
};
using HeldPart = std::variant<json::Value, DecodedHeldPart>;

// The update applied to the active transcript when it is news there, as the part event would be;
// the part is moved out of `held`.
void apply_held_part(AppModel& model, HeldPart& held);

}  // namespace app
