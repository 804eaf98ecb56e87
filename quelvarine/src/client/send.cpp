/*
 * One request becomes either a raw answer or a ClientError that says how far the exchange got: not
 * built, withheld, no response, refused by status, or cut off. The checks in send_request run in
 * that order, and the later ones rely on the earlier ones having returned.
 */
#include "quelvarine/src/client/send.h"

#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/src/client/http_client.h"
#include "quelvarine/src/client/status_error.h"

namespace quelvarine {

namespace {

bool blank(std::string_view body) {
  for (const char c : body)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\f' && c != '\r') return false;
  return true;
}

}  // namespace

std::string_view answer_text(std::string_view body) {
  // An empty or blank body then reads as JSON null instead of failing to parse.
  return blank(body) ? std::string_view("null") : body;
}

std::expected<RawAnswer, ClientError> send_request(const EngineClient& client,
                                                   const RequestBuilder& request) {
  if (request.error()) return std::unexpected(ClientError{ClientError::Request{*request.error()}});
  // The exchange only views this string, so it must live through the send; afterwards the result
  // takes it over.
  std::string url = request.url();
  HttpOutcome outcome = client.shared->http.send(HttpExchange{
      .method = method_name(request.method()),
      .url = url,
      .authorization = request.authorization(),
      .json_body = &request.body(),
      .silence_limited = request.silence_limited(),
      .engine_runs = &client.shared->engine_runs,
  });
  using State = HttpOutcome::State;
  // Withheld and NoResponse must leave before the status test: a status still at 0 would pass for
  // an engine error.
  if (outcome.state == State::Withheld)
    return std::unexpected(ClientError::withheld(std::move(url), outcome.withheld));
  if (outcome.state == State::NoResponse)
    return std::unexpected(
        ClientError{ClientError::Transport{std::move(url), std::move(outcome.error)}});
  const bool success = outcome.status >= 200 && outcome.status <= 299;
  if (!success) {
    // A body that broke off counts as empty; the engine's status is the news.
    if (outcome.state == State::BodyBroken) outcome.body.clear();
    return std::unexpected(read_error_body(outcome.status, std::move(url), outcome.body));
  }
  // Only a success status gets here: a 200 cut off midway is Truncated, while a 404 cut off midway
  // was already reported as a 404.
  if (outcome.state == State::BodyBroken)
    return std::unexpected(ClientError{
        ClientError::Truncated{std::move(url), outcome.status, std::move(outcome.error)}});
  return RawAnswer{std::move(url), outcome.status, std::move(outcome.body)};
}

}  // namespace quelvarine
