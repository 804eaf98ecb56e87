// build: optimised
#include "app/src/core/streamed_events.h"

#include "app/src/core/engine_events.h"
#include "app/src/core/root.h"
#include "app/src/core/split_view.h"
#include "app/src/engine/event_json.h"
#include "app/src/model/app_model.h"
#include "app/src/model/streamed_parts.h"
#include "app/src/model/transcript_changes.h"
#include "app/src/model/transcript_events.h"
#include "app/src/values/value_writer.h"

namespace app {

namespace {

// A part update of the stream, as `handle_engine_event` handles its JSON: the part applied where
// it stands (or the part that shows nothing dropped, or the session read again), the split
// session's load, the banner of a retry; while a transcript load is under way, a part taken is
// held for the loaded transcript and one not taken asks for the load again. False, with nothing
// done, for a part it does not read. The part it replaced is left in `replaced`.
bool handle_part_update(Root& root, quelvarine::EventMessagePartUpdatedProperties& properties,
                        std::optional<TranscriptPart>& replaced) {
  auto part = streamed_part(properties.part);
  if (!part) return false;
  AppModel& model = root.model;
  const bool loading = root.transcript_load.session_id.has_value();
  const bool active = model.active_session_id && part->session_id == *model.active_session_id;
  const bool takes = takes_active_part(model, part->session_id);
  // What is held is the part as the update shows it, before the transcript takes it.
  std::optional<DecodedHeldPart> held;
  if (loading && takes && part->facts.fresh)
    held = DecodedHeldPart{std::string(part->session_id),
                           std::string(part->facts.message_id),
                           std::string(part->facts.part_id),
                           *part->facts.fresh,
                           part->facts.start,
                           properties.delta};
  const bool taken = takes && apply_active_part(model, part->facts, properties.delta);
  if (!taken && active && loading) {
    // A load under way may answer with less than the part: it is asked for again.
    load_active_transcript(root);
  } else if (!taken && active) {
    // As `apply_active_transcript_event` leaves a part update it did not take.
    if (model.revert_points.contains(*model.active_session_id)) {
      load_active_transcript(root);
    } else {
      note_message_change(model, part->facts.message_id);
      if (part->facts.fresh)
        load_active_transcript(root);
      else
        drop_hidden_part(model, part->facts.message_id, part->facts.part_id);
    }
  }
  if (part->session_id == model.split.session_id) load_split_session(root);
  // The tasks read nothing a part changes: the banner it may clear is never an error's.
  clear_banner_for_part(model, part->type, part->session_id);
  if (taken) replaced = std::move(part->facts.fresh);
  if (taken && held) root.held_parts.emplace_back(std::move(*held));
  return true;
}

void handle_decoded(Root& root, quelvarine::StreamEvent& event,
                    std::optional<TranscriptPart>& replaced) {
  if (auto* part = std::get_if<quelvarine::EventMessagePartUpdated>(&event.event))
    if (handle_part_update(root, part->properties, replaced)) return;
  if (handle_engine_event_record(root, event.event)) return;
  auto written = event_json(event.event);
  if (written) handle_engine_event(root, std::move(*written));
}

}  // namespace

void handle_decoded_event(Root& root, quelvarine::StreamEvent& event) {
  std::optional<TranscriptPart> replaced;
  handle_decoded(root, event, replaced);
}

void handle_stream_text(Root& root, std::string_view data) {
  auto decoded = quelvarine::decode_event(data);
  if (!decoded) {
    if (auto event = undecoded_event_json(data)) handle_engine_event(root, std::move(*event));
    return;
  }
  if (*decoded) handle_decoded_event(root, **decoded);
}

void handle_event_batch(Root& root, message::EventBatch& m) {
  if (!m.decoded) return;
  root.events_flooding = m.decoded->more_read;
  for (message::DecodedEvent& event : m.decoded->events)
    handle_decoded(root, event.stream, event.replaced);
}

void handle_event_message(Root& root, message::Event& m) {
  if (m.decoded)
    handle_decoded(root, m.decoded->stream, m.decoded->replaced);
  else
    handle_engine_event(root, std::move(m.event));
}

}  // namespace app
