#pragma once
// What the model tells the stop, retry and send-now commands about the active session's
// turn: whether it runs, what to send again, which user messages wait behind the running turn.
#include "app/src/model/app_model.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

struct RetryRequest {
  std::string session_id;
  std::string text;
  std::optional<std::string> revert_to;  // the message to rewind to before sending
  bool running = false;                  // a turn runs and must be stopped first
};

// The active session's id while its turn runs; else "no active session" or "no running turn".
std::expected<std::string, std::string> running_active_session(const AppModel& model);
// The active session's id while it is idle.
std::expected<std::string, std::string> idle_active_session(const AppModel& model);
std::expected<RetryRequest, std::string> prepare_retry(const AppModel& model);
void clear_session_banner(AppModel& model, const std::string& session_id);
// The user messages after the session's queue mark while its turn runs, oldest first.
std::vector<const TranscriptMessage*> active_session_queued_messages(const AppModel& model);
std::optional<std::string> last_reply_id(const AppModel& model);

// The texts of a message's text parts joined by line feeds.
std::string message_text(const TranscriptMessage& message);

}  // namespace app
