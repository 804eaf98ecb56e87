// The events of a streaming answer: parts of the active session's messages, message records and
// failed turns.
#include "app/src/model/active_session_view.h"
#include "app/src/model/app_model.h"
#include "app/src/model/decoded_records.h"
#include "app/src/model/event_lookups.h"
#include "app/src/model/json_read.h"
#include "app/src/model/part_labels.h"
#include "app/src/model/text.h"
#include "app/src/model/transcript_events.h"
#include "app/src/model/transcript_parts.h"
#include "app/src/values/record_readers.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// The chapter of the user message at `position` made or renamed where it stands, as a rebuild
// would: a message added last adds the last chapter, one that gained a part renames its own;
// anything else rebuilds them all.
void refresh_chapter_of(AppModel& model, std::size_t position, bool added) {
  const TranscriptMessage& message = model.transcript[position];
  if (added && position + 1 == model.transcript.size()) {
    model.chapters.push_back(
        Chapter{message.id, chapter_title(message, model.chapters.size() + 1)});
    return;
  }
  if (!added)
    for (std::size_t k = model.chapters.size(); k-- > 0;)
      if (model.chapters[k].message_id == message.id) {
        model.chapters[k].title = chapter_title(message, k + 1);
        return;
      }
  model.rebuild_chapters();
}

std::optional<std::string> chosen_error_message(const json::Value& error) {
  for (std::string_view pointer : {"/data/message", "/message"})
    if (auto text = string_at(error, pointer); text && !trim_unicode(*text).empty())
      return std::string(*text);
  return std::nullopt;
}

std::optional<std::uint64_t> status_code(const json::Value& error) {
  const json::Value* code = error.pointer("/data/statusCode");
  if (!code || !code->is_number()) return std::nullopt;
  if (code->is_u64()) return code->as_u64();
  const double d = code->to_f64();
  if (d < 0 || d != std::floor(d) || d >= 1.8e19) return std::nullopt;
  return static_cast<std::uint64_t>(d);
}

std::string error_banner_text(const json::Value& error) {
  const std::string name = string_field(error, "name");
  const auto message = chosen_error_message(error);
  if (name == "ProviderAuthError")
    return fmt::format("Authentication failed for {}: {}",
                       string_or_empty(error, "/data/providerID"), message.value_or(""));
  if (name == "MessageOutputLengthError") return "The reply hit the output length limit";
  const auto code = status_code(error);
  if (message && code && message->find(std::to_string(*code)) == std::string::npos)
    return fmt::format("{} (HTTP {})", *message, *code);
  if (message) return *message;
  if (!name.empty()) return fmt::format("The turn failed: {}", name);
  return "The turn failed";
}

}  // namespace

bool takes_active_part(const AppModel& model, std::string_view session_id) {
  return model.active_session_id && session_id == *model.active_session_id &&
         !model.revert_points.contains(*model.active_session_id);
}

bool apply_active_part(AppModel& model, PartFacts& part, std::optional<std::string_view> delta) {
  const auto infos = model.message_infos.find(*model.active_session_id);
  const PartUpdate update = apply_part_update_where(
      model.transcript, part, delta, infos == model.message_infos.end() ? nullptr : &infos->second);
  if (!update.changed) return false;
  note_message_change(model, model.transcript[update.message].id);
  if (model.transcript[update.message].role == "user")
    refresh_chapter_of(model, update.message, update.added_message);
  return true;
}

bool AppModel::apply_active_part_update(const json::Value& event) {
  if (event_type(event) != "message.part.updated") return false;
  const json::Value* part = event.pointer("/properties/part");
  if (!part || !takes_active_part(*this, string_field(*part, "sessionID"))) return false;
  const auto delta = string_at(event, "/properties/delta");
  PartFacts facts = part_facts_from_json(*part);
  return apply_active_part(*this, facts, delta);
}

bool clear_banner_for_part(AppModel& model, std::string_view part_type,
                           std::string_view session_id) {
  if (part_type != "text" && part_type != "reasoning" && part_type != "tool") return false;
  if (model.banners.empty()) return false;
  const auto banner = model.banners.find(std::string(session_id));
  if (banner == model.banners.end() || banner->second.kind == BannerKind::Error) return false;
  model.banners.erase(banner);
  model.refresh_banner();
  return true;
}

void drop_hidden_part(AppModel& model, std::string_view message_id, std::string_view part_id) {
  const auto held = find_message_position(model.transcript, message_id);
  if (!held) return;
  TranscriptMessage& message = model.transcript[*held];
  if (const auto shown = find_part_position(message, part_id);
      shown && *shown < message.parts.size()) {
    message.parts.erase(message.parts.begin() + static_cast<std::ptrdiff_t>(*shown));
    message.part_ids.erase(message.part_ids.begin() + static_cast<std::ptrdiff_t>(*shown));
    if (message.role == "user") refresh_chapter_of(model, *held, false);
  }
}

bool AppModel::apply_banner_event(const json::Value& event) {
  const std::string_view type = event_type(event);
  const json::Value& properties = event_properties(event);
  if (type == "session.error") {
    // An error that names no session is a window-wide notice, filed under no session.
    const std::string session = string_field(properties, "sessionID");
    static const json::Value kNoError = json::Value::object();
    const json::Value* error_member = properties.find("error");
    const json::Value& error = error_member ? *error_member : kNoError;
    if (string_field(error, "name") == "MessageAbortedError") {
      if (banners.erase(session) == 0) return false;
      refresh_banner();
      return true;
    }
    banners.insert_or_assign(
        session, BannerState{BannerKind::Error, error_banner_text(error), 0, std::nullopt});
    refresh_banner();
    return true;
  }
  if (type == "message.part.updated") {
    const json::Value* part = event.pointer("/properties/part");
    if (!part) return false;
    return clear_banner_for_part(*this, string_field(*part, "type"),
                                 string_field(*part, "sessionID"));
  }
  return false;
}

bool AppModel::on_message_updated(const json::Value& event) {
  if (event_type(event) != "message.updated") return false;
  const json::Value* info = event.pointer("/properties/info");
  if (!info) return false;
  auto record = read_message_info_value(*info);
  if (!record) return false;
  return apply_message_info(std::move(*record));
}

bool AppModel::apply_message_info(blocking::MessageInfo record) {
  auto& list = message_infos[record.session_id];
  IdOrder& order = info_orders[record.session_id];
  if (const auto same = find_info_position(list, record.id, &order)) {
    usage_totals[record.session_id].forget_from(*same);
    list[*same] = std::move(record);
  } else {
    append_info_in_order(list, std::move(record), &order);
  }
  const UsageFigures before = usage;
  refresh_active_session_view(*this);
  return !(before == usage);
}

namespace {

// What is left when an event of `session` (none when it names no session) does not reach the
// active transcript where it stands; none when it does, its message `message_id` (or none, with
// an empty id) counted as changed.
std::optional<InPlace> outside_active_transcript(AppModel& model,
                                                 const std::optional<std::string_view>& session,
                                                 std::string_view message_id) {
  if (!model.active_session_id) return InPlace::reload;
  if (!session) return InPlace::reload;
  // The active transcript holds what it held: the event is about another session.
  if (*session != *model.active_session_id) return InPlace::applied;
  if (model.revert_points.contains(*model.active_session_id)) return InPlace::reload;
  // Whatever follows may change the message the event names where it stands, and no other.
  note_message_change(model, message_id);
  return std::nullopt;
}

// The message as a reload would read it from the engine's record: its role and its times.
InPlace apply_message_record(AppModel& model, std::string id, std::string role, double time,
                             bool stopped, double completed) {
  if (const auto held = find_message_position(model.transcript, id, &model.transcript_order)) {
    TranscriptMessage& message = model.transcript[*held];
    message.time = time;
    message.stopped = stopped;
    message.completed = completed;
    if (message.role != role) {
      const bool chapters_change = message.role == "user" || role == "user";
      message.role = std::move(role);
      if (chapters_change) model.rebuild_chapters();
    }
    // A prompt a load read while the engine was storing its parts stands with some of them or
    // none, and those parts may come as no event: its record's event says they are all stored,
    // so it is read.
    return message.role == "user" ? InPlace::read_newest : InPlace::applied;
  }
  const std::size_t at = insert_message_in_order(
      model.transcript,
      TranscriptMessage{std::move(id), std::move(role), {}, {}, time, stopped, completed},
      &model.transcript_order);
  if (model.transcript[at].role != "user") return InPlace::applied;
  refresh_chapter_of(model, at, true);
  // A prompt's parts may come only in its record, never as part events: a new user message
  // shows where it stands and its record is read, or it could stand empty.
  return InPlace::read_newest;
}

}  // namespace

InPlace apply_active_message_updated(AppModel& model, const MessageRecordFacts& facts) {
  if (auto left = outside_active_transcript(model, facts.session_id, facts.id)) return *left;
  return apply_message_record(model, std::string(facts.id), facts.role, facts.created,
                              facts.stopped, facts.completed);
}

InPlace apply_active_session_event(AppModel& model, std::string_view session_id,
                                   SessionEventShows shows) {
  if (auto left = outside_active_transcript(model, session_id, {})) return *left;
  return shows == SessionEventShows::nothing ? InPlace::applied : InPlace::reload;
}

InPlace apply_active_transcript_event(AppModel& model, const json::Value& event) {
  const auto session = event_session_id(event);
  if (auto left = outside_active_transcript(model, session, message_named_by(event))) return *left;
  const std::string_view type = event_type(event);
  const json::Value& properties = event_properties(event);
  if (type == "message.updated") {
    const json::Value* info = properties.find("info");
    if (!info || !info->is_object()) return InPlace::reload;
    const json::Value* error = info->find("error");
    return apply_message_record(model, string_field(*info, "id"), string_field(*info, "role"),
                                number_at(*info, "/time/created").value_or(0),
                                error && string_field(*error, "name") == "MessageAbortedError",
                                number_at(*info, "/time/completed").value_or(0));
  }
  if (type == "message.part.updated") {
    // A part that shows nothing (a step marker, a synthetic part) of a message the transcript
    // holds: a reload would leave it out, and drop an earlier version of it.
    const json::Value* part = properties.find("part");
    if (!part || part_from_json(*part)) return InPlace::reload;
    drop_hidden_part(model, string_field(*part, "messageID"), string_field(*part, "id"));
    return InPlace::applied;
  }
  if (type == "message.removed") {
    const auto held =
        find_message_position(model.transcript, string_field(properties, "messageID"));
    if (!held) return InPlace::applied;
    const bool user = model.transcript[*held].role == "user";
    model.transcript.erase(model.transcript.begin() + static_cast<std::ptrdiff_t>(*held));
    if (user) model.rebuild_chapters();
    return InPlace::applied;
  }
  if (type == "message.part.removed") {
    const auto held =
        find_message_position(model.transcript, string_field(properties, "messageID"));
    if (!held) return InPlace::applied;
    TranscriptMessage& message = model.transcript[*held];
    const auto part = find_part_position(message, string_field(properties, "partID"));
    if (!part || *part >= message.parts.size()) return InPlace::applied;
    message.parts.erase(message.parts.begin() + static_cast<std::ptrdiff_t>(*part));
    message.part_ids.erase(message.part_ids.begin() + static_cast<std::ptrdiff_t>(*part));
    if (message.role == "user") refresh_chapter_of(model, *held, false);
    return InPlace::applied;
  }
  // A new revert point cuts the transcript where only the engine's messages tell.
  if (type == "session.updated") {
    const json::Value* revert = properties.pointer("/info/revert");
    return !revert || revert->is_null() ? InPlace::applied : InPlace::reload;
  }
  const bool nothing_shown = type == "session.status" || type == "session.idle" ||
                             type == "session.error" || type == "session.diff";
  return nothing_shown ? InPlace::applied : InPlace::reload;
}

std::size_t newest_limit_reaching(const AppModel& model, std::string_view id) {
  // Room for the answer's and the tool calls' messages the engine may have made since.
  constexpr std::size_t kRoom = 8;
  const auto at = find_message_position(model.transcript, id);
  return (at ? model.transcript.size() - *at : 1) + kRoom;
}

InPlace fill_from_newest(AppModel& model, const ReadMessages& newest,
                         const std::vector<std::string>& wanted) {
  if (!newest.answered || !model.active_session_id ||
      model.revert_points.contains(*model.active_session_id))
    return InPlace::reload;
  for (const std::string& id : wanted) {
    const auto held = find_message_position(model.transcript, id);
    if (!held) continue;
    const auto answer = std::find_if(newest.messages.begin(), newest.messages.end(),
                                     [&](const TranscriptMessage& m) { return m.id == id; });
    TranscriptMessage& message = model.transcript[*held];
    // A prompt's parts come all as events or all only in its record: one that holds parts has
    // what the answer would give it, however far the engine has gone on since.
    if (answer == newest.messages.end()) {
      if (message.parts.empty()) return InPlace::reload;
      continue;
    }
    bool changed = false;
    const std::size_t n = std::min(answer->parts.size(), answer->part_ids.size());
    for (std::size_t i = 0; i < n; ++i) {
      const std::string& part_id = answer->part_ids[i];
      if (find_part_position(message, part_id)) continue;
      const auto at = std::lower_bound(message.part_ids.begin(), message.part_ids.end(), part_id);
      const auto position = at - message.part_ids.begin();
      message.part_ids.insert(at, part_id);
      message.parts.insert(message.parts.begin() + position, answer->parts[i]);
      changed = true;
    }
    if (!changed) continue;
    note_message_change(model, message.id);
    if (message.role == "user") refresh_chapter_of(model, *held, false);
  }
  return InPlace::applied;
}

}  // namespace app
