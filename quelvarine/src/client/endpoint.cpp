/*
 * Builds requests from endpoint rows and reads bare yes-or-no answers. start_request returns no
 * error itself: it records a bad id on the request with fail(), so callers can pass the result
 * straight to a send.
 */
#include "quelvarine/src/client/endpoint.h"

#include "base/src/try.h"

#include <fmt/format.h>

#include <optional>

#include "quelvarine/src/client/answer_readers.h"
#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/src/client/send.h"
#include "quelvarine/src/client/url_encoding.h"

namespace quelvarine {

RequestBuilder start_request(const EngineClient& client, const Endpoint& endpoint,
                             std::initializer_list<std::string_view> ids) {
  // Two paths grow side by side: `path` takes the encoded ids and is sent, `shown` takes them as
  // given for messages. The id "a b" becomes "a%20b" in the first only.
  std::string path, shown;
  std::optional<std::string> refused;
  auto id = ids.begin();
  std::string_view rest = endpoint.path;
  for (auto slot = rest.find("{}"); slot != std::string_view::npos; slot = rest.find("{}")) {
    path.append(rest.substr(0, slot));
    shown.append(rest.substr(0, slot));
    // Only the template is searched, so an id that itself holds "{}" opens no slot.
    rest.remove_prefix(slot + 2);
    // With fewer ids than slots, the missing one counts as empty and so fails the request.
    const std::string_view arg = id != ids.end() ? *id++ : std::string_view();
    // "", "." and ".." survive encoding unchanged and would name another path ("/session/" is the
    // session list, "/session/../abort" is "/abort").
    if ((arg.empty() || arg == "." || arg == "..") && !refused) refused = std::string(arg);
    path += encode_path_arg(arg);
    shown += arg;
  }
  path.append(rest);
  shown.append(rest);
  RequestBuilder request = build_request(client, endpoint.method, path, endpoint.with_directory);
  request.set_display_path(std::move(shown));
  if (endpoint.wait == Wait::UntilAgentDone) request.set_silence_limited(false);
  if (refused)
    request.fail(fmt::format("the id \"{}\" cannot be placed in a request path", *refused));
  return request;
}

ClientError refused_error(const RequestBuilder& request) {
  return ClientError{ClientError::Refused{std::string(method_name(request.method())),
                                          request.display_path(), request.url()}};
}

std::expected<void, ClientError> send_accepted(const EngineClient& client,
                                               const RequestBuilder& request) {
  // TRY passes on a failed send or decode as it is; only a well-formed `false` becomes Refused.
  if (!TRY(send_and_decode(client, request, read_bool_answer)))
    return std::unexpected(refused_error(request));
  return {};
}

}  // namespace quelvarine
