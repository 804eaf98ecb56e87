#pragma once
// An engine endpoint declared as data: its method, its path template and whether it names the
// client's project folder. The operations start their requests from these rows.
//
//   inline constexpr Endpoint kSessionAbort{Method::Post, "/session/{}/abort"};
//
//   std::expected<void, ClientError> session_abort(const EngineClient& c, std::string_view id) {
//     return send_accepted(c, start_request(c, kSessionAbort, {id}));
//   }
#include <cstdint>
#include <expected>
#include <initializer_list>
#include <string_view>

#include "quelvarine/src/client/client_error.h"
#include "quelvarine/src/client/request.h"

namespace quelvarine {

struct EngineClient;

// How long a call may go without a byte of its answer.
enum class Wait : std::uint8_t {
  Bounded,         // the client's silence limit ends it
  UntilAgentDone,  // the engine answers only once the agent has run, which can take minutes
};

struct Endpoint {
  Method method;
  std::string_view path;  // each "{}" is the slot of one id, in order
  bool with_directory = true;
  Wait wait = Wait::Bounded;
};

// The request for `endpoint` with each id percent-encoded into its slot. An id "." or ".." is
// refused before anything is sent: a router would take it as a step up the path.
RequestBuilder start_request(const EngineClient& client, const Endpoint& endpoint,
                             std::initializer_list<std::string_view> ids = {});

// "{METHOD} {path}: the server refused it" for a request the engine declined with a success status.
ClientError refused_error(const RequestBuilder& request);

// Sends a request that the engine answers with a bare boolean; `false` is the failure
// "{METHOD} {path}: the server refused it".
std::expected<void, ClientError> send_accepted(const EngineClient& client,
                                               const RequestBuilder& request);

}  // namespace quelvarine
