/*
 * Looks up messages, parts and info records by id, and merges streamed part updates into a
 * transcript kept in id order. An update's JSON becomes PartFacts, the facts' ids lead to a
 * message and a part, and the part is then swapped with the stored one or inserted. In each
 * message `part_ids` and `parts` run in parallel, so a position found in one serves the other and
 * both must change together. An IdOrder remembers that a list was seen in id order, and is
 * believed only while the list still matches it. The news checks change nothing: they ask whether
 * an update says more than the transcript already holds.
 */
#include "app/src/model/transcript_parts.h"

#include "app/src/model/json_read.h"
#include "app/src/model/wall_clock.h"
#include "app/src/values/record_readers.h"

#include <algorithm>

namespace app {

namespace {

// A status not named here ranks 0, so it can never outrank a stored one. The two endings share
// rank 2, so neither counts as a step beyond the other.
int step_status_rank(std::string_view status) {
  if (status == "running") return 1;
  if (status == "completed" || status == "error") return 2;
  return 0;
}

bool is_text_like(const TranscriptPart& p) {
  return std::holds_alternative<TextPart>(p) || std::holds_alternative<ReasoningPart>(p);
}

std::string* text_of(TranscriptPart& p) {
  if (auto* t = std::get_if<TextPart>(&p)) return &t->text;
  if (auto* r = std::get_if<ReasoningPart>(&p)) return &r->text;
  return nullptr;
}

// The cast only reuses the overload above, which changes nothing, and the result is const again
// for the caller.
const std::string* text_of(const TranscriptPart& p) {
  return text_of(const_cast<TranscriptPart&>(p));
}

}  // namespace

bool same_id(std::string_view a, std::string_view b) {
  // The engine's ids share a long prefix and differ at the end: compared from there, a walk
  // over a long session stops at the first character for nearly every message.
  return a.size() == b.size() && (a.empty() || a.back() == b.back()) && a == b;
}

namespace {

// Compares storage, length and the two end ids, so the cost does not grow with the list. The
// entries between are not looked at: code that reorders or renames them in place has to reset the
// record itself.
template <class List, class IdOf>
bool order_holds(const IdOrder& order, const List& list, IdOf id_of) {
  return order.data == static_cast<const void*>(list.data()) && order.size == list.size() &&
         (list.empty() || (order.first == id_of(list.front()) && order.last == id_of(list.back())));
}

// Takes the caller's word that the list is in order. An empty list is recorded with empty end ids,
// which the check above does not compare for an empty list.
template <class List, class IdOf>
void note_order(IdOrder& order, const List& list, IdOf id_of) {
  order.data = list.data();
  order.size = list.size();
  order.first = list.empty() ? std::string() : std::string(id_of(list.front()));
  order.last = list.empty() ? std::string() : std::string(id_of(list.back()));
}

// Where `list` holds `id`: bisection as though the list were in id order, checked; else a walk
// from the end, unless `order` says the list is in id order.
template <class List, class IdOf>
std::optional<std::size_t> find_by_id(const List& list, std::string_view id, IdOf id_of,
                                      IdOrder* order = nullptr) {
  std::size_t low = 0;
  std::size_t high = list.size();
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    // Finds the first entry whose id is not below `id`. With ids a, c, e and "c" wanted, mid 1
    // gives high = 1, mid 0 gives low = 1, and the loop ends at position 1.
    if (id_of(list[mid]) < id)
      low = mid + 1;
    else
      high = mid;
  }
  // The id is compared for equality, so a hit is right even in a list out of order. Only a miss is
  // in doubt there, as the bisection may have turned the wrong way.
  if (low < list.size() && id_of(list[low]) == id) return low;
  // A miss is final when the record vouches for the order. Otherwise the walk below has to look at
  // every entry before it may answer "not here".
  if (order && order_holds(*order, list, id_of)) return std::nullopt;
  bool ascending = true;
  for (std::size_t i = list.size(); i-- > 0;) {
    if (same_id(id_of(list[i]), id)) return i;
    // Each entry is compared with the one after it, which the walk has just passed; the last entry
    // has none. The comparison is strict, so two equal ids count as out of order.
    if (order && ascending && i + 1 < list.size() && !(id_of(list[i]) < id_of(list[i + 1])))
      ascending = false;
  }
  // Reached only when the walk got to the front without a hit, so all neighbours have been
  // compared. A walk that stops early at a hit proves nothing about the rest and records nothing.
  if (order && ascending) note_order(*order, list, id_of);
  return std::nullopt;
}

std::string_view message_id_of(const TranscriptMessage& m) { return m.id; }
std::string_view info_id_of(const quelvarine::blocking::MessageInfo& m) { return m.id; }

}  // namespace

std::optional<std::size_t> find_message_position(const std::vector<TranscriptMessage>& transcript,
                                                 std::string_view id, IdOrder* order) {
  return find_by_id(transcript, id, message_id_of, order);
}

// Searches the ids alone; the position also indexes `message.parts`. No order record is kept for
// parts, so every miss walks the message's whole id list.
std::optional<std::size_t> find_part_position(const TranscriptMessage& message,
                                              std::string_view id) {
  return find_by_id(message.part_ids, id,
                    [](const std::string& p) -> std::string_view { return p; });
}

std::optional<std::size_t> find_info_position(
    const std::vector<quelvarine::blocking::MessageInfo>& infos, std::string_view id,
    IdOrder* order) {
  return find_by_id(infos, id, info_id_of, order);
}

void note_message_order(IdOrder& order, const std::vector<TranscriptMessage>& transcript) {
  note_order(order, transcript, message_id_of);
}

void note_info_order(IdOrder& order, const std::vector<quelvarine::blocking::MessageInfo>& infos) {
  note_order(order, infos, info_id_of);
}

// The bisection relies on the transcript being in id order. An id already present is not looked
// for: the new message would go in front of the old one, so callers look first.
std::size_t insert_message_in_order(std::vector<TranscriptMessage>& transcript,
                                    TranscriptMessage message, IdOrder* order) {
  // Asked before the insert, which changes the length and perhaps the storage, after which the old
  // record would no longer match.
  const bool in_order = order && order_holds(*order, transcript, message_id_of);
  const auto at =
      std::lower_bound(transcript.begin(), transcript.end(), message.id,
                       [](const TranscriptMessage& m, const std::string& id) { return m.id < id; });
  // Kept as an index because the insert may move the storage and leave `at` invalid.
  const auto index = static_cast<std::size_t>(at - transcript.begin());
  transcript.insert(at, std::move(message));
  if (in_order) note_order(*order, transcript, message_id_of);
  return index;
}

void append_info_in_order(std::vector<quelvarine::blocking::MessageInfo>& infos,
                          quelvarine::blocking::MessageInfo info, IdOrder* order) {
  // The new id must sort strictly after the last. If it does not, the record is left as it was and
  // stops matching through the new length, so the next missed lookup walks the list. The id is
  // read here because `info` is moved away below.
  const bool in_order = order && order_holds(*order, infos, info_id_of) &&
                        (infos.empty() || infos.back().id < info.id);
  infos.push_back(std::move(info));
  if (in_order) note_order(*order, infos, info_id_of);
}

// The ids are views into strings of `part`, so the facts must not outlive that JSON value. An id
// that is missing or not a string stays empty, which makes the update a no-op.
PartFacts part_facts_from_json(const json::Value& part) {
  PartFacts facts;
  if (const json::Value* id = part.find("messageID"); id && id->is_string())
    facts.message_id = id->as_string();
  if (const json::Value* id = part.find("id"); id && id->is_string())
    facts.part_id = id->as_string();
  facts.fresh = part_from_json(part);
  facts.start = number_at(part, "/time/start");
  return facts;
}

PartUpdate apply_part_update_where(std::vector<TranscriptMessage>& transcript,
                                   const json::Value& part, std::optional<std::string_view> delta,
                                   const std::vector<quelvarine::blocking::MessageInfo>* infos) {
  PartFacts facts = part_facts_from_json(part);
  return apply_part_update_where(transcript, facts, delta, infos);
}

// Returns a default PartUpdate, with the transcript untouched, when an id is empty, when the part
// shows nothing, or when the message is unknown and no record gives its role. In every other case
// it reports a change, even if the new part equals the old. `facts.fresh` is used up, so the same
// facts cannot be applied twice.
PartUpdate apply_part_update_where(std::vector<TranscriptMessage>& transcript, PartFacts& facts,
                                   std::optional<std::string_view> delta,
                                   const std::vector<quelvarine::blocking::MessageInfo>* infos) {
  const std::string_view message_id = facts.message_id;
  const std::string_view part_id = facts.part_id;
  if (message_id.empty() || part_id.empty() || !facts.fresh) return {};
  auto& fresh = facts.fresh;
  PartUpdate update{true, 0, false};
  if (const auto found = find_message_position(transcript, message_id)) {
    update.message = *found;
  } else {
    // A new message needs a role, and only the info records can give it, so without them the part
    // is not placed.
    if (!infos) return {};
    // The newest records are last, and a part mostly belongs to one of them.
    const auto info = std::find_if(
        infos->rbegin(), infos->rend(),
        [&](const quelvarine::blocking::MessageInfo& i) { return same_id(i.id, message_id); });
    if (info == infos->rend() || info->role.empty()) return {};
    // The message starts with no parts; the insert at the end of this method adds the first. Its
    // time is the part's start, or the present time when the part has none. No order record is
    // passed on, so one kept by the caller stops matching through the new length.
    update.message = insert_message_in_order(
        transcript,
        TranscriptMessage{
            std::string(message_id), info->role, {}, {}, facts.start.value_or(now_unix_millis())});
    update.added_message = true;
  }
  // Taken only after the insert above, which may move the messages to other storage.
  TranscriptMessage& message = transcript[update.message];
  if (const auto found = find_part_position(message, part_id)) {
    TranscriptPart& stored = message.parts[*found];
    if (delta && is_text_like(stored) && is_text_like(*fresh)) {
      // A part that carries its whole text (more than the delta, ending with it) stands as it
      // is: the stored text may already hold the delta (read from the store while the event
      // waited in the queue, or after the engine was started again), and would show it twice.
      std::string* carried = text_of(*fresh);
      // With "Hello wor" stored and the delta "ld", a part carrying "Hello world" is longer than
      // the delta and ends with it, so it stands. A part carrying just "ld", or nothing, is
      // completed from the stored text instead.
      if (carried->size() <= delta->size() || !carried->ends_with(*delta)) {
        // The stored text grows by the delta in place, without copying what came before.
        std::string* text = text_of(stored);
        text->append(*delta);
        // The fresh part now has the full text beside its own other fields, and the swap below
        // puts it in the transcript as a whole.
        std::swap(*carried, *text);
      }
    }
    // The picture held for the same url is handed to the new part; without this the swap would
    // take it out of the transcript. A different url keeps whatever picture the new part brought.
    if (auto* new_file = std::get_if<FilePart>(&*fresh))
      if (const auto* old_file = std::get_if<FilePart>(&stored);
          old_file && old_file->url == new_file->url)
        new_file->picture = old_file->picture;
    // The part replaced is left to the caller, whose thread may have made it.
    std::swap(stored, *fresh);
    return update;
  }
  // The place is worked out once from the ids and used for both vectors, which keeps them
  // parallel. It is turned into a number before the first insert, which may invalidate `at`. A
  // delta is not applied to a new part: it stands with the text it carries.
  const auto at = std::lower_bound(message.part_ids.begin(), message.part_ids.end(), part_id);
  const auto position = at - message.part_ids.begin();
  message.part_ids.insert(at, std::string(part_id));
  message.parts.insert(message.parts.begin() + position, std::move(*fresh));
  return update;
}

bool apply_part_update(std::vector<TranscriptMessage>& transcript, const json::Value& part,
                       std::optional<std::string_view> delta,
                       const std::vector<quelvarine::blocking::MessageInfo>* infos) {
  return apply_part_update_where(transcript, part, delta, infos).changed;
}

namespace {

// The news check on what an update says of its part: its step's status, or its text.
bool part_says_news(const std::vector<TranscriptMessage>& transcript, std::string_view message_id,
                    std::string_view part_id, std::optional<std::string_view> status,
                    std::optional<std::string_view> text, bool ended) {
  const auto message = find_message_position(transcript, message_id);
  if (!message) return true;
  const auto found = find_part_position(transcript[*message], part_id);
  if (!found) return true;
  const TranscriptPart& stored_part = transcript[*message].parts[*found];
  // A step only moves forward (waiting, running, ended), so a later status is news and an
  // earlier one is an answer that already knew more.
  if (const auto* step = std::get_if<ToolPart>(&stored_part))
    return status && step_status_rank(*status) > step_status_rank(step->status);
  // Reached for stored parts other than steps. An update without text, or a stored part that has
  // none, such as a file, is not news.
  if (!text) return false;
  const std::string* stored = text_of(stored_part);
  if (!stored) return false;
  // A thought ends with the text it has: its end alone is news to one read before it.
  const auto* thought = std::get_if<ReasoningPart>(&stored_part);
  // Only lengths are compared. With 5 characters stored, a text of 8 is news and one of 5 or 3 is
  // not, save that a thought of equal length is news when it brings the end the stored one lacks.
  return stored->size() < text->size() ||
         (thought && ended && !thought->end && stored->size() == text->size());
}

}  // namespace

bool part_update_is_news(const std::vector<TranscriptMessage>& transcript,
                         const json::Value& part) {
  return part_says_news(transcript, string_field(part, "messageID"), string_field(part, "id"),
                        string_at(part, "/state/status"), string_at(part, "/text"),
                        number_at(part, "/time/end").has_value());
}

// A part is of one kind, so at most one of status and text is set. The stored part's kind decides
// which is looked at: text offered for a stored step is not news.
bool part_update_is_news(const std::vector<TranscriptMessage>& transcript,
                         std::string_view message_id, std::string_view part_id,
                         const TranscriptPart& fresh) {
  const auto* step = std::get_if<ToolPart>(&fresh);
  const std::string* text = text_of(fresh);
  const auto* thought = std::get_if<ReasoningPart>(&fresh);
  return part_says_news(transcript, message_id, part_id,
                        step ? std::optional<std::string_view>(step->status) : std::nullopt,
                        text ? std::optional<std::string_view>(*text) : std::nullopt,
                        thought && thought->end);
}

// Walks from the front by plain comparison, so it does not depend on id order. A user message
// without text parts gives an empty string, not an error.
std::expected<std::string, std::string> user_message_text(
    const std::vector<TranscriptMessage>& transcript, std::string_view id) {
  const auto message = std::find_if(transcript.begin(), transcript.end(),
                                    [&](const TranscriptMessage& m) { return m.id == id; });
  if (message == transcript.end())
    return std::unexpected("no such message in the active session: " + std::string(id));
  if (message->role != "user") return std::unexpected("not a user message: " + std::string(id));
  std::string out;
  // A flag rather than a test for empty output, so that an empty first text still gets its line
  // break: "" and "b" give a break followed by "b".
  bool first = true;
  for (const auto& p : message->parts)
    if (const auto* t = std::get_if<TextPart>(&p)) {
      if (!first) out += '\n';
      out += t->text;
      first = false;
    }
  return out;
}

std::vector<TranscriptMessage> append_transcript_messages(const json::Value& messages) {
  std::vector<TranscriptMessage> out;
  if (!messages.is_array()) return out;
  out.reserve(messages.size());
  quelvarine::append_transcript_messages(messages.as_array(), out);
  return out;
}

std::optional<quelvarine::blocking::MessageInfo> message_info_of(const json::Value& value) {
  const json::Value* info = value.find("info");
  auto read = read_message_info_value(info ? *info : value);
  if (!read) return std::nullopt;
  return std::move(*read);
}

std::vector<quelvarine::blocking::MessageInfo> parse_message_infos(const json::Value& messages) {
  return read_message_infos_value(messages);
}

// Counts from position `from` to the end; a `from` at or past the end gives 0.
std::uint64_t count_shell_steps(const std::vector<TranscriptMessage>& messages, std::size_t from) {
  std::uint64_t count = 0;
  for (std::size_t i = from; i < messages.size(); ++i)
    for (const auto& p : messages[i].parts)
      if (const auto* tool = std::get_if<ToolPart>(&p);
          tool && (tool->tool == "bash" || tool->tool == "repl" || tool->tool == "shell"))
        ++count;
  return count;
}

}  // namespace app
