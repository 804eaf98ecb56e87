// The events of a streaming answer: parts of the active session's messages, message records and
// failed turns.
#include "app/src/model/app_model.h"
#include "app/src/model/json_read.h"
#include "app/src/model/text.h"
#include "app/src/model/transcript_parts.h"
#include "app/src/values/record_readers.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

std::size_t user_message_count(const std::vector<TranscriptMessage>& transcript) {
  return static_cast<std::size_t>(
      std::count_if(transcript.begin(), transcript.end(),
                    [](const TranscriptMessage& m) { return m.role == "user"; }));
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

bool AppModel::apply_active_part_update(const json::Value& event) {
  if (event_type(event) != "message.part.updated") return false;
  const json::Value* part = event.pointer("/properties/part");
  if (!part || !active_session_id) return false;
  if (string_field(*part, "sessionID") != *active_session_id) return false;
  if (revert_points.contains(*active_session_id)) return false;
  const auto delta = string_at(event, "/properties/delta");
  const std::size_t chapter_count = chapters.size();
  const auto infos = message_infos.find(*active_session_id);
  if (!apply_part_update(transcript, *part, delta,
                         infos == message_infos.end() ? nullptr : &infos->second))
    return false;
  const std::string message_id = string_field(*part, "messageID");
  const bool user_part = std::any_of(
      transcript.begin(), transcript.end(),
      [&](const TranscriptMessage& m) { return m.id == message_id && m.role == "user"; });
  if (user_part || user_message_count(transcript) != chapter_count) rebuild_chapters();
  return true;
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
    const std::string part_type = string_field(*part, "type");
    if (part_type != "text" && part_type != "reasoning" && part_type != "tool") return false;
    const auto banner = banners.find(string_field(*part, "sessionID"));
    if (banner == banners.end() || banner->second.kind == BannerKind::Error) return false;
    banners.erase(banner);
    refresh_banner();
    return true;
  }
  return false;
}

bool AppModel::on_message_updated(const json::Value& event) {
  if (event_type(event) != "message.updated") return false;
  const json::Value* info = event.pointer("/properties/info");
  if (!info) return false;
  auto record = read_message_info_value(*info);
  if (!record) return false;
  auto& list = message_infos[record->session_id];
  const auto same = std::find_if(
      list.begin(), list.end(), [&](const blocking::MessageInfo& m) { return m.id == record->id; });
  if (same != list.end())
    *same = std::move(*record);
  else
    list.push_back(std::move(*record));
  const UsageFigures before = usage;
  rebuild_active_session_view();
  return !(before == usage);
}

}  // namespace app
