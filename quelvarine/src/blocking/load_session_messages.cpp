#include "quelvarine/src/blocking/load_session_messages.h"

#include "base/src/try.h"
#include "platform/src/utf8.h"
#include "quelvarine/src/blocking/answer_conversion.h"
#include "quelvarine/src/blocking/blocking_client.h"
#include "quelvarine/src/blocking/transcript/transcript_text.h"
#include "quelvarine/src/client/endpoint.h"
#include "quelvarine/src/client/engine_endpoints.h"
#include "quelvarine/src/client/send.h"
#include "quelvarine/src/gen/api/message.h"

namespace quelvarine {

namespace {

// The road through the engine's records and a JSON value, which the one-pass reader stands in
// for: taken for the answers where the two could differ (no list, whole numbers written as
// floating point in kept values, unreadable text), so those read exactly as that road reads them.
BlockingResult<std::vector<TranscriptMessage>> through_json_value(const RawAnswer& answer) {
  json::Value value;
  auto typed = records::read_text<std::vector<MessageWithParts>>(answer_text(answer.body));
  if (typed) {
    value = normalized_value(*typed);
  } else {
    auto raw = json::parse(platform::utf8_lossy(answer.body));
    if (!raw) return std::unexpected(server_reply_error(typed.error(), std::move(raw.error())));
    value = std::move(*raw);
  }
  std::vector<TranscriptMessage> messages;
  if (value.is_array()) append_transcript_messages(value.as_array(), messages);
  return messages;
}

BlockingResult<std::vector<TranscriptMessage>> read_session_messages(const BlockingClient& client,
                                                                     std::string_view session_id) {
  RawAnswer answer = TRY(send_request(
      client.client(), start_request(client.client(), endpoints::kSessionMessages, {session_id})));
  auto read = read_transcript_messages_text(answer_text(answer.body));
  if (read && read->list && !read->normalized) return std::move(read->messages);
  return through_json_value(answer);
}

}  // namespace

std::expected<std::vector<TranscriptMessage>, std::string> load_session_messages(
    const BlockingClient& client, std::string_view session_id,
    std::optional<std::vector<TranscriptMessage>> given) {
  if (given) return std::move(*given);
  auto messages = read_session_messages(client, session_id);
  if (!messages)
    return std::unexpected("cannot load the session's messages: " + messages.error().full_text());
  return std::move(*messages);
}

}  // namespace quelvarine
