#include "quelvarine/src/blocking/read_session_messages.h"

#include "quelvarine/src/blocking/answer_conversion.h"
#include "quelvarine/src/blocking/blocking_client.h"
#include "quelvarine/src/client/endpoint.h"
#include "quelvarine/src/client/engine_endpoints.h"
#include "quelvarine/src/client/query_string.h"
#include "quelvarine/src/client/send.h"
#include "quelvarine/src/gen/api/message.h"
#include "quelvarine/src/gen/api/query.h"

namespace quelvarine {

BlockingResult<bool> read_session_messages(
    const BlockingClient& client, std::string_view session_id, std::optional<std::size_t> limit,
    TranscriptRead& read, const std::function<void(json::Value, std::size_t)>& each) {
  SessionMessagesQuery query;
  if (limit) query.limit = static_cast<double>(*limit);
  RequestBuilder request =
      start_request(client.client(), endpoints::kSessionMessages, {session_id});
  set_query(request, query);
  std::expected<RawAnswer, ClientError> answer = send_request(client.client(), request);
  if (!answer) return std::unexpected(BlockingError(std::move(answer.error())));
  auto pass = read_transcript_messages_text(answer_text(answer->body), MessageInfos::read);
  if (pass && pass->list && !pass->normalized && !pass->unread_info) {
    read = std::move(*pass);
    return true;
  }
  read = TranscriptRead{};
  return each_list_element<MessageWithParts>(std::move(answer), each);
}

}  // namespace quelvarine
