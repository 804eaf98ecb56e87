#pragma once
// Message and session events of the open session applied to its transcript where it stands.
#include "app/src/model/read_messages.h"
#include "json/src/value.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct AppModel;
struct MessageRecordFacts;
struct PartFacts;

// Whether a part of session `session_id` goes to the active transcript where it stands: the
// session is the active one and no rewind point hides the end of it.
bool takes_active_part(const AppModel& model, std::string_view session_id);
// A part update of the active session applied to its transcript, the chapters kept; whether it
// changed the transcript (when not, the part is left as it was given).
bool apply_active_part(AppModel& model, PartFacts& part, std::optional<std::string_view> delta);
// A part of a turn that is under way ends the banner of a retry (not an error's) of its session.
bool clear_banner_for_part(AppModel& model, std::string_view part_type,
                           std::string_view session_id);
// A part that shows nothing, of a message the transcript holds, takes the place of what it showed
// before: a reload would leave it out.
void drop_hidden_part(AppModel& model, std::string_view message_id, std::string_view part_id);

// What applying an event where it stands left to do.
enum class InPlace : std::uint8_t {
  // The transcript is what a reload of the engine's messages would make it.
  applied,
  // Only such a reload gives what the event changed (a part of a message the model has no
  // record of, a rewind point, an event it does not know).
  reload,
  // A new user message shows where it stands, without its parts: they may come only in its
  // record, so the newest messages are read to fill it in (`fill_from_newest`).
  read_newest,
};

// A "message." or "session." event that the part path did not take, applied to the active
// session's transcript as a reload of the engine's messages would change it.
InPlace apply_active_transcript_event(AppModel& model, const json::Value& event);
// The same for a "message.updated" of the message its record tells of.
InPlace apply_active_message_updated(AppModel& model, const MessageRecordFacts& facts);
// What a "session." event of session `session_id` shows in its transcript: nothing (its status,
// its record without a rewind point), or what only a reload shows (a rewind point, a new session).
enum class SessionEventShows : std::uint8_t { nothing, reload };
// The same for such an event.
InPlace apply_active_session_event(AppModel& model, std::string_view session_id,
                                   SessionEventShows shows);

// How many of the session's newest messages to read so that the answer reaches back to the
// message `id` of the transcript, with room for messages the engine made since.
std::size_t newest_limit_reaching(const AppModel& model, std::string_view id);

// The active transcript's messages `wanted`, shown without their parts, filled in from the
// newest messages as the engine answered them: each gains the parts it
// lacks, and nothing else changes, as the events applied meanwhile are as new as the answer or
// newer. A wanted message the transcript no longer holds is left out, as its removal came after
// the answer. `reload` when the answer does not reach back to a wanted message it holds without
// parts (more messages came than the limit let through, or the engine no longer has it); one whose
// parts came as events already has all the answer would give it.
InPlace fill_from_newest(AppModel& model, const ReadMessages& newest,
                         const std::vector<std::string>& wanted);

}  // namespace app
