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
bool part_update_is_news(const std::vector<TranscriptMessage>& transcript, const json::Value& part);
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

std::vector<std::vector<TranscriptRow>> build_transcript_rows(
    const std::vector<TranscriptMessage>& messages, bool show_reasoning);

}  // namespace app
