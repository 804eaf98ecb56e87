/*
 * Answers questions about the active session by reading the model: which tool call is running,
 * which task belongs to a step, and which folder it works in. A step is named by a key made of a
 * message id and a part index. running_tool_step builds such a key from the last transcript part,
 * and step_task takes one apart to reach the task. The model is not changed, and step_task's
 * result points into its task list.
 */
#include "app/src/model/step_lookups.h"

#include "app/src/model/list_filters.h"
#include "app/src/model/output_text.h"
#include "app/src/model/tool_call.h"
#include "app/src/model/transcript_parts.h"

#include <fmt/format.h>
#include <algorithm>

namespace app {
namespace {

const SessionEntry* active_session(const AppModel& model) {
  // An id that matches no session gives null as well, so callers treat it like no active session.
  if (!model.active_session_id) return nullptr;
  auto found = std::ranges::find(model.sessions, *model.active_session_id, &SessionEntry::id);
  return found != model.sessions.end() ? &*found : nullptr;
}

const TranscriptMessage* find_message(const std::vector<TranscriptMessage>& messages,
                                      std::string_view id) {
  const auto found = find_message_position(messages, id);
  return found ? &messages[*found] : nullptr;
}

// Text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string valid_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // Runs of ASCII, most of any folder or name, are copied whole.
    std::size_t run = i;
    while (run < text.size() && static_cast<unsigned char>(text[run]) < 0x80) ++run;
    out.append(text.substr(i, run - i));
    i = run;
    if (i == text.size()) break;
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = byte < 0x80         ? 1
                         : (byte >> 5) == 6  ? 2
                         : (byte >> 4) == 14 ? 3
                         : (byte >> 3) == 30 ? 4
                                             : 0;
    // Length 0 marks a byte that cannot start a sequence, such as a stray continuation byte. A
    // sequence cut off by the end of the text fails here, before its missing bytes are read.
    bool ok = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; ok && k < length; ++k) {
      ok = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    }
    if (ok && length > 1) {
      std::uint32_t cp = byte & (0xFF >> (length + 1));
      for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
      // The smallest code point each length may encode, indexed by length. C0 80 decodes to 0,
      // below 0x80, so this overlong form is refused, as are surrogates and values past 0x10FFFF.
      static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
      ok = cp >= kLeast[length] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    }
    if (ok) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      out.append("\xEF\xBF\xBD");
      // Only one byte is skipped, so a valid character right after a broken start is kept: E2 82
      // 41 gives two replacement characters, then "A".
      ++i;
    }
  }
  return out;
}

}  // namespace

std::string step_key(std::string_view message_id, std::size_t part_index) {
  return fmt::format("{}:{}", message_id, part_index);
}

RunningStep running_step_key(const TranscriptMessage& message, std::size_t message_index,
                             std::size_t part_index) {
  return {step_key(message.id, part_index), message_index, part_index};
}

bool session_is_running(const AppModel& model, std::string_view session_id) {
  return keep_running_session(model, session_id);
}

std::optional<RunningStep> running_tool_step(const AppModel& model) {
  if (!model.active_session_id || !session_is_running(model, *model.active_session_id)) {
    return std::nullopt;
  }
  if (model.transcript.empty()) return std::nullopt;
  const TranscriptMessage& message = model.transcript.back();
  if (message.parts.empty() || message.role != "assistant") return std::nullopt;
  const std::optional<ToolCall> call = effective_tool_call(message.parts.back());
  if (!call || (call->status != "running" && call->status != "pending")) return std::nullopt;
  return running_step_key(message, model.transcript.size() - 1, message.parts.size() - 1);
}

const TaskEntry* step_task(const AppModel& model, std::string_view key,
                           const std::vector<TranscriptMessage>* subagent_transcript) {
  // Splitting at the last colon keeps colons inside the message id: "a:b:3" gives "a:b" and 3.
  const std::size_t colon = key.rfind(':');
  if (colon == std::string_view::npos) return nullptr;
  const std::string_view message_id = key.substr(0, colon);
  const std::optional<std::uint64_t> part_index = read_unsigned_decimal(key.substr(colon + 1));
  if (!part_index) return nullptr;
  const TranscriptMessage* message = find_message(model.transcript, message_id);
  if (message == nullptr && subagent_transcript != nullptr) {
    message = find_message(*subagent_transcript, message_id);
  }
  // The index comes from the key's text, so it is checked against the ids before use.
  if (message == nullptr || *part_index >= message->part_ids.size()) return nullptr;
  const std::string& part_id = message->part_ids[*part_index];
  auto task = std::ranges::find(model.tasks, part_id, &TaskEntry::part_id);
  return task != model.tasks.end() ? &*task : nullptr;
}

std::string active_working_directory(const AppModel& model) {
  std::string folder;
  if (const SessionEntry* session = active_session(model)) {
    folder = session->worktree ? *session->worktree : session->directory;
  }
  // Covers both a missing session and one whose chosen folder is empty.
  if (folder.empty()) folder = model.active_project;
  return valid_utf8(folder);
}

}  // namespace app
