#include "app/src/model/transcript_parts.h"

#include "app/src/model/display.h"
#include "app/src/model/json_read.h"
#include "app/src/values/record_readers.h"

#include <algorithm>

namespace app {

namespace {

bool is_text_like(const TranscriptPart& p) {
  return std::holds_alternative<TextPart>(p) || std::holds_alternative<ReasoningPart>(p);
}

std::string* text_of(TranscriptPart& p) {
  if (auto* t = std::get_if<TextPart>(&p)) return &t->text;
  if (auto* r = std::get_if<ReasoningPart>(&p)) return &r->text;
  return nullptr;
}

const std::string* text_of(const TranscriptPart& p) {
  return text_of(const_cast<TranscriptPart&>(p));
}

TranscriptMessage* find_message(std::vector<TranscriptMessage>& transcript, std::string_view id) {
  for (auto& m : transcript)
    if (m.id == id) return &m;
  return nullptr;
}

}  // namespace

bool apply_part_update(std::vector<TranscriptMessage>& transcript, const json::Value& part,
                       std::optional<std::string_view> delta,
                       const std::vector<quelvarine::blocking::MessageInfo>* infos) {
  const std::string message_id = string_field(part, "messageID");
  const std::string part_id = string_field(part, "id");
  if (message_id.empty() || part_id.empty()) return false;
  auto fresh = part_from_json(part);
  if (!fresh) return false;
  TranscriptMessage* message = find_message(transcript, message_id);
  if (!message) {
    if (!infos) return false;
    const auto info = std::find_if(
        infos->begin(), infos->end(),
        [&](const quelvarine::blocking::MessageInfo& i) { return i.id == message_id; });
    if (info == infos->end() || info->role.empty()) return false;
    TranscriptMessage added{
        message_id, info->role, {}, {}, number_at(part, "/time/start").value_or(now_unix_millis())};
    const auto at = std::lower_bound(
        transcript.begin(), transcript.end(), message_id,
        [](const TranscriptMessage& m, const std::string& id) { return m.id < id; });
    message = &*transcript.insert(at, std::move(added));
  }
  const auto found = std::find(message->part_ids.begin(), message->part_ids.end(), part_id);
  if (found != message->part_ids.end()) {
    TranscriptPart& stored =
        message->parts[static_cast<std::size_t>(found - message->part_ids.begin())];
    if (delta && is_text_like(stored) && is_text_like(*fresh))
      *text_of(*fresh) = *text_of(stored) + std::string(*delta);
    if (auto* new_file = std::get_if<FilePart>(&*fresh))
      if (const auto* old_file = std::get_if<FilePart>(&stored);
          old_file && old_file->url == new_file->url)
        new_file->picture = old_file->picture;
    stored = std::move(*fresh);
    return true;
  }
  const auto at = std::lower_bound(message->part_ids.begin(), message->part_ids.end(), part_id);
  const auto index = at - message->part_ids.begin();
  message->part_ids.insert(at, part_id);
  message->parts.insert(message->parts.begin() + index, std::move(*fresh));
  return true;
}

bool part_update_is_news(const std::vector<TranscriptMessage>& transcript,
                         const json::Value& part) {
  const auto message = std::find_if(
      transcript.begin(), transcript.end(),
      [id = string_field(part, "messageID")](const TranscriptMessage& m) { return m.id == id; });
  if (message == transcript.end()) return true;
  const auto found =
      std::find(message->part_ids.begin(), message->part_ids.end(), string_field(part, "id"));
  if (found == message->part_ids.end()) return true;
  const auto text = string_at(part, "/text");
  if (!text) return false;
  const std::string* stored =
      text_of(message->parts[static_cast<std::size_t>(found - message->part_ids.begin())]);
  return stored && stored->size() < text->size();
}

std::expected<std::string, std::string> user_message_text(
    const std::vector<TranscriptMessage>& transcript, std::string_view id) {
  const auto message = std::find_if(transcript.begin(), transcript.end(),
                                    [&](const TranscriptMessage& m) { return m.id == id; });
  if (message == transcript.end())
    return std::unexpected("no such message in the active session: " + std::string(id));
  if (message->role != "user") return std::unexpected("not a user message: " + std::string(id));
  std::string out;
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
