#pragma once
// Sending a request and reading its answer: the whole body is read, a status outside 200 to 299
// becomes the engine's error, and a success body is decoded by the endpoint's reader. A body
// that is empty or only ASCII white space is read as the text "null".
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "json/src/error.h"
#include "platform/src/utf8.h"
#include "quelvarine/src/client/client_error.h"
#include "quelvarine/src/client/request.h"

namespace quelvarine {

struct EngineClient;

// A success answer, before its body is decoded.
struct RawAnswer {
  std::string url;
  std::uint16_t status = 0;
  std::string body;
};

// Sends the request; a success answer's body whole, or the error of every other outcome.
std::expected<RawAnswer, ClientError> send_request(const EngineClient& client,
                                                   const RequestBuilder& request);

// The text the reader is given: the body, or "null" for a blank one (form feed counts here).
std::string_view answer_text(std::string_view body);

// Sends the request and reads its success body with `reader`, a function from the whole JSON
// text to std::expected<T, json::Error>; a reader failure is `Decode` with the body as received.
template <class Reader>
auto send_and_decode(const EngineClient& client, const RequestBuilder& request, Reader&& reader)
    -> std::expected<typename std::invoke_result_t<Reader, std::string_view>::value_type,
                     ClientError> {
  auto answer = send_request(client, request);
  if (!answer) return std::unexpected(std::move(answer.error()));
  auto decoded = std::forward<Reader>(reader)(answer_text(answer->body));
  if (!decoded)
    return std::unexpected(ClientError{ClientError::Decode{std::move(answer->url), answer->status,
                                                           platform::utf8_lossy(answer->body),
                                                           std::move(decoded.error())}});
  return std::move(*decoded);
}

}  // namespace quelvarine
