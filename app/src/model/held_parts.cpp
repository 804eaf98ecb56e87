/*
 * Replays one held part update on the active transcript, where part_update_is_news still accepts
 * it: the JSON form through the model's own event handler, the decoded form through
 * apply_active_part.
 */
#include "app/src/model/held_parts.h"

#include "app/src/model/app_model.h"
#include "app/src/model/transcript_events.h"
#include "app/src/model/transcript_parts.h"

namespace app {

void apply_held_part(AppModel& model, HeldPart& held) {
  if (const auto* event = std::get_if<json::Value>(&held)) {
    if (const json::Value* part = event->pointer("/properties/part");
        part && part_update_is_news(model.transcript, *part))
      model.apply_active_part_update(*event);
    return;
  }
  auto& decoded = std::get<DecodedHeldPart>(held);
  if (!part_update_is_news(model.transcript, decoded.message_id, decoded.part_id, decoded.part) ||
      !takes_active_part(model, decoded.session_id))
    return;
  // The part is moved out only after the news and session checks, so an update that is turned away
  // stays whole.
  PartFacts facts{decoded.message_id, decoded.part_id, std::move(decoded.part), decoded.start};
  std::optional<std::string_view> delta;
  if (decoded.delta) delta = *decoded.delta;
  apply_active_part(model, facts, delta);
}

}  // namespace app
