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

#include <mutex>
#include <vector>

namespace app {

namespace {

// A part update of the stream, as `handle_engine_event` handles its JSON when no transcript load
// is under way: the part applied where it stands (or the part that shows nothing dropped, or the
// session read again), the split session's load, the banner of a retry. False, with nothing
// done, for a part it does not read.
bool handle_part_update(Root& root, quelvarine::EventMessagePartUpdatedProperties& properties) {
  auto part = streamed_part(properties.part);
  if (!part) return false;
  AppModel& model = root.model;
  const bool active = model.active_session_id && part->session_id == *model.active_session_id;
  const bool taken = takes_active_part(model, part->session_id) &&
                     apply_active_part(model, part->facts, properties.delta);
  if (!taken && active) {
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
  return true;
}

}  // namespace

// The events handled and not yet freed; the last message gone frees what is still here.
struct DecodedEventPoster::Returns {
  std::mutex mutex;
  std::vector<std::unique_ptr<message::DecodedEvent>> done;
};

DecodedEventPoster::DecodedEventPoster() : returns_(std::make_shared<Returns>()) {}
DecodedEventPoster::~DecodedEventPoster() = default;

message::Event DecodedEventPoster::message(quelvarine::StreamEvent event) {
  std::vector<std::unique_ptr<message::DecodedEvent>> done;
  {
    const std::lock_guard lock(returns_->mutex);
    done.swap(returns_->done);
  }
  done.clear();
  auto decoded = std::make_unique<message::DecodedEvent>(std::move(event));
  // Handed back rather than freed, to be freed by the next call on the stream's thread.
  auto give_back = [returns = returns_](message::DecodedEvent* handled) {
    std::unique_ptr<message::DecodedEvent> owned(handled);
    const std::lock_guard lock(returns->mutex);
    returns->done.push_back(std::move(owned));
  };
  return message::Event{json::Value(),
                        std::shared_ptr<message::DecodedEvent>(decoded.release(), give_back)};
}

std::optional<json::Value> event_message_json(const message::Event& m) {
  if (!m.decoded) return m.event;
  auto written = event_json(m.decoded->stream.event);
  if (!written) return std::nullopt;
  return std::move(*written);
}

void handle_decoded_event(Root& root, quelvarine::StreamEvent& event) {
  // A part taken while a transcript loads is held for the loaded one as its JSON.
  if (!root.transcript_load.session_id)
    if (auto* part = std::get_if<quelvarine::EventMessagePartUpdated>(&event.event))
      if (handle_part_update(root, part->properties)) return;
  if (handle_engine_event_record(root, event.event)) return;
  auto written = event_json(event.event);
  if (written) handle_engine_event(root, std::move(*written));
}

void handle_stream_text(Root& root, std::string_view data) {
  auto decoded = quelvarine::decode_event(data);
  if (!decoded) {
    if (auto event = undecoded_event_json(data)) handle_engine_event(root, std::move(*event));
    return;
  }
  if (*decoded) handle_decoded_event(root, **decoded);
}

void handle_event_message(Root& root, message::Event& m) {
  if (m.decoded)
    handle_decoded_event(root, m.decoded->stream);
  else
    handle_engine_event(root, std::move(m.event));
}

}  // namespace app
