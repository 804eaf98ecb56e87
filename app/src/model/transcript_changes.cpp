/*
 * Records which message each transcript revision touched, and tells a reader which ids changed
 * between two revisions. note_message_change raises the revision and notes it in one step, so its
 * entries follow on without gaps. A revision raised without a note breaks the row, and `since`
 * then answers nullopt for any range that crosses it.
 */
#include "app/src/model/transcript_changes.h"

#include "app/src/model/app_model.h"
#include "app/src/model/json_read.h"
#include "json/src/value.h"

namespace app {

void TranscriptChanges::note(std::uint64_t revision, std::string_view message_id) {
  if (!recent_.empty() && recent_.back().last + 1 == revision &&
      recent_.back().message_id == message_id) {
    recent_.back().last = revision;
    return;
  }
  recent_.push_back(Change{revision, revision, std::string(message_id)});
  while (recent_.size() > kKept) recent_.pop_front();
}

std::optional<std::vector<std::string_view>> TranscriptChanges::since(std::uint64_t since,
                                                                      std::uint64_t now) const {
  std::vector<std::string_view> ids;
  if (now == since) return ids;
  if (now < since || recent_.empty() || recent_.back().last != now) return std::nullopt;
  // The record is read from its newest end: every revision from `since` on must be there, in a
  // row.
  std::uint64_t wanted = now;
  auto it = recent_.end();
  while (wanted > since) {
    if (it == recent_.begin()) return std::nullopt;
    --it;
    if (it->last != wanted) return std::nullopt;
    // Steps to the revision before this run. With runs 5 to 7 for "a" and 8 for "b", since(6, 8)
    // goes 8, 7, 4 and gives "a", "b": a run reaching back past `since` still counts.
    wanted = it->first - 1;
  }
  for (; it != recent_.end(); ++it)
    if (!it->message_id.empty()) ids.push_back(it->message_id);
  // The ids are views into the record, and a later note may drop the entries they point to.
  return ids;
}

std::string_view message_named_by(const json::Value& event) {
  if (!event_type(event).starts_with("message.")) return {};
  const json::Value& properties = event_properties(event);
  for (const char* pointer : {"/info/id", "/part/messageID", "/messageID"}) {
    const json::Value* id = properties.pointer(pointer);
    if (id != nullptr && id->is_string()) return id->as_string();
  }
  return {};
}

void note_message_change(AppModel& model, std::string_view message_id) {
  ++model.transcript_revision;
  model.transcript_changes.note(model.transcript_revision, message_id);
}

}  // namespace app
