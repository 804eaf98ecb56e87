#pragma once
// Engine parts as transcript parts, streamed part updates merged into a transcript, and the
// display rows of each message.
#include "app/src/model/transcript.h"
#include "json/src/value.h"
#include "quelvarine/src/blocking/records/message_info.h"
#include "quelvarine/src/blocking/records/session.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace app {

bool apply_part_update(std::vector<TranscriptMessage>& transcript, const json::Value& part,
                       std::optional<std::string_view> delta,
                       const std::vector<quelvarine::blocking::MessageInfo>* infos);
// What one part update did: whether the transcript changed, the position of the message the
// part went to, and whether that message was new.
struct PartUpdate {
  bool changed = false;
  std::size_t message = 0;
  bool added_message = false;
};
PartUpdate apply_part_update_where(std::vector<TranscriptMessage>& transcript,
                                   const json::Value& part, std::optional<std::string_view> delta,
                                   const std::vector<quelvarine::blocking::MessageInfo>* infos);
// What a part update reads of an engine part, from its JSON or from its record as the stream
// decoded it: its ids ("" when missing; an update without both changes nothing), the part it
// shows (none for a part that shows nothing) and its "/time/start".
struct PartFacts {
  std::string_view message_id;
  std::string_view part_id;
  std::optional<TranscriptPart> fresh;
  std::optional<double> start;
};
PartFacts part_facts_from_json(const json::Value& part);
// As above; the part shown is moved into the transcript when the update changed it, and a part
// it replaced is left in `facts.fresh`.
PartUpdate apply_part_update_where(std::vector<TranscriptMessage>& transcript, PartFacts& facts,
                                   std::optional<std::string_view> delta,
                                   const std::vector<quelvarine::blocking::MessageInfo>* infos);
// Whether two message or part ids are the same, checked from their last character first.
bool same_id(std::string_view a, std::string_view b);
// The position of the message or part with `id`. Messages and parts are kept in id order (the
// engine's ids sort by creation), so they are found by bisection; a list out of that order
// (built by hand) is walked from its end, where new entries mostly are. With `order`, a miss in
// a list seen in order is not walked, and a walk that finds the list in order records it.
std::optional<std::size_t> find_message_position(const std::vector<TranscriptMessage>& transcript,
                                                 std::string_view id, IdOrder* order = nullptr);
std::optional<std::size_t> find_part_position(const TranscriptMessage& message,
                                              std::string_view id);
std::optional<std::size_t> find_info_position(
    const std::vector<quelvarine::blocking::MessageInfo>& infos, std::string_view id,
    IdOrder* order = nullptr);
// Records in `order` that the list stands in id order, as a walk that found it so does: for a
// list its reader saw in order, so that the first miss after a load is not a walk.
void note_message_order(IdOrder& order, const std::vector<TranscriptMessage>& transcript);
void note_info_order(IdOrder& order, const std::vector<quelvarine::blocking::MessageInfo>& infos);
// Places a message that is not in the transcript at its place in id order; its position. A
// transcript seen in order (`order`) stays so.
std::size_t insert_message_in_order(std::vector<TranscriptMessage>& transcript,
                                    TranscriptMessage message, IdOrder* order = nullptr);
// Appends a record to the list; a list seen in order stays so when the record's id sorts last.
void append_info_in_order(std::vector<quelvarine::blocking::MessageInfo>& infos,
                          quelvarine::blocking::MessageInfo info, IdOrder* order = nullptr);
// Whether a part update would change a transcript that may already hold what it says: a part the
// transcript lacks, a text longer than the one it holds, a thought's end, a step further on; from
// the part's JSON, or from the part `fresh` an update of message `message_id`'s part `part_id`
// shows.
bool part_update_is_news(const std::vector<TranscriptMessage>& transcript, const json::Value& part);
bool part_update_is_news(const std::vector<TranscriptMessage>& transcript,
                         std::string_view message_id, std::string_view part_id,
                         const TranscriptPart& fresh);
std::expected<std::string, std::string> user_message_text(
    const std::vector<TranscriptMessage>& transcript, std::string_view id);

// One message per element of an array of engine messages ({info, parts} or the info itself).
std::vector<TranscriptMessage> append_transcript_messages(const json::Value& messages);
std::vector<quelvarine::blocking::MessageInfo> parse_message_infos(const json::Value& messages);
// Cuts `transcript` from the message `revert` names; how many messages and shell steps were cut.
std::pair<std::uint64_t, std::uint64_t> cut_at_revert(
    std::vector<TranscriptMessage>& transcript, const quelvarine::blocking::SessionRevert& revert);
// The record of one stored message: its "info" member when it has one, else the value itself.
std::optional<quelvarine::blocking::MessageInfo> message_info_of(const json::Value& value);
// Tool calls among the messages' parts that run shell commands.
std::uint64_t count_shell_steps(const std::vector<TranscriptMessage>& messages,
                                std::size_t from = 0);

struct ToolGroupRow {
  std::vector<std::pair<std::size_t, std::size_t>> parts;  // (message position, part position)
  friend bool operator==(const ToolGroupRow&, const ToolGroupRow&) = default;
};
struct PartRow {
  std::size_t part = 0;
  friend bool operator==(const PartRow&, const PartRow&) = default;
};
struct TodoRow {
  std::size_t part = 0;
  friend bool operator==(const TodoRow&, const TodoRow&) = default;
};
using TranscriptRow = std::variant<ToolGroupRow, PartRow, TodoRow>;

// The rows of one message on its own, its steps named at `position`: no rows but for an
// assistant message, and no run of steps joined across messages.
std::vector<TranscriptRow> message_rows(const TranscriptMessage& message, std::size_t position,
                                        bool show_reasoning);
std::vector<std::vector<TranscriptRow>> build_transcript_rows(
    const std::vector<TranscriptMessage>& messages, bool show_reasoning);
// The rows of message `index` as `build_transcript_rows` gives them, joined from the own rows
// (`message_rows` at position 0, given by `own` for a message position) of that message and of
// its neighbours in a run of steps, so that drawing a few messages reads only those.
std::vector<TranscriptRow> joined_message_rows(
    const std::vector<TranscriptMessage>& messages, std::size_t index,
    const std::function<const std::vector<TranscriptRow>&(std::size_t)>& own);

}  // namespace app
