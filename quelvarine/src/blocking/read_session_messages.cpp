#include "quelvarine/src/blocking/read_session_messages.h"

#include "base/src/try.h"
#include "quelvarine/src/blocking/answer_conversion.h"
#include "quelvarine/src/blocking/blocking_client.h"
#include "quelvarine/src/client/endpoint.h"
#include "quelvarine/src/client/engine_endpoints.h"
#include "quelvarine/src/client/query_string.h"
#include "quelvarine/src/client/send.h"
#include "quelvarine/src/gen/api/message.h"
#include "quelvarine/src/gen/api/query.h"

namespace quelvarine {

BlockingResult<TranscriptRead> read_session_messages(const BlockingClient& client,
                                                     std::string_view session_id,
                                                     std::optional<std::size_t> limit) {
  SessionMessagesQuery query;
  if (limit) query.limit = static_cast<double>(*limit);
  RequestBuilder request =
      start_request(client.client(), endpoints::kSessionMessages, {session_id});
  set_query(request, query);
  std::expected<RawAnswer, ClientError> answer = send_request(client.client(), request);
  if (!answer) return std::unexpected(BlockingError(std::move(answer.error())));
  auto read = read_transcript_messages_text(answer_text(answer->body), MessageInfos::read);
  if (read && read->list && !read->normalized && !read->unread_info) return std::move(*read);
  // An element at a time through its record and its JSON value, which the pass stands for.
  TranscriptRead whole;
  whole.list = TRY(each_list_element<MessageWithParts>(
      std::move(answer), [&](json::Value element, std::size_t index) {
        if (index == 0) whole = TranscriptRead{};
        const json::Value* info = element.find("info");
        if (auto record = records::read_value<blocking::MessageInfo>(info ? *info : element))
          whole.infos.push_back(std::move(*record));
        json::Array one;
        one.push_back(std::move(element));
        append_transcript_messages(one, whole.messages);
      }));
  return whole;
}

}  // namespace quelvarine
