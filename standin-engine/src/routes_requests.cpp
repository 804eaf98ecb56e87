// The permission requests and questions the agent waits on.
#include "standin-engine/src/app.h"
#include "standin-engine/src/records.h"
#include "standin-engine/src/routes.h"
#include "standin-engine/src/shape.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace standin {
namespace {

// Requests wait in call.app.pending until a client answers them. The two lists read it by kind and
// by the call's directory, and the three answering handlers vet their input and then go through
// settle. There the event is published first and the answer handed to the pending request second,
// an order the event stream relies on.
constexpr std::array<std::string_view, 3> kReplies{"once", "always", "reject"};

void list_permissions(Call& call) {
  reply_json(call, 200, Json(call.app.pending.list(RequestKind::Permission, call.directory)));
}

void list_questions(Call& call) {
  reply_json(call, 200, Json(call.app.pending.list(RequestKind::Question, call.directory)));
}

// Answers a waiting request, then tells every stream how it ended.
void settle(Call& call, RequestKind kind, const Json& answer, std::string_view event,
            Json properties) {
  std::string id = call.arg(1);
  // One lookup does two jobs: it shows that the request is still waiting and gives the session
  // whose directory the event needs.
  auto session_id = call.app.pending.session_of(kind, id);
  if (!session_id) {
    return reply_error(call, 404, "NotFound", fmt::format("no request {} is waiting", id));
  }
  Json full = Json::object();
  full["sessionID"] = *session_id;
  full["requestID"] = id;
  // Copied after the two ids, so a property named sessionID or requestID would replace them; the
  // callers here pass neither.
  for (auto& [key, value] : properties.items()) { full[key] = value; }
  // Stays empty when the session is no longer in the store; the event is published all the same.
  std::string directory;
  if (auto session = call.app.store.session(*session_id)) {
    directory = string_or(*session, "directory", "");
  }
  // Told before the turn goes on, so the stream shows the answer ahead of what follows it.
  call.app.bus.publish(event_payload(event, std::move(full)), directory);
  // Another call may have settled the request since the lookup, so the result is tested again and
  // the later caller gets a 404.
  if (!call.app.pending.answer(kind, id, answer)) {
    return reply_error(call, 404, "NotFound", fmt::format("no request {} is waiting", id));
  }
  reply_json(call, 200, true);
}

void reply_permission(Call& call) {
  Json body;
  if (!read_body(call, body)) { return; }
  if (auto problem =
          check_shape(body, {{"reply", Kind::String, true}, {"message", Kind::String}})) {
    return reply_error(call, 400, "BadRequest", *problem);
  }
  std::string reply = body["reply"];
  // Must come before settle, which would publish the word to the streams at once.
  if (std::find(kReplies.begin(), kReplies.end(), reply) == kReplies.end()) {
    return reply_error(call, 400, "BadRequest",
                       "`reply` must be \"once\", \"always\" or \"reject\"");
  }
  // The waiting side gets the whole body, with the optional message; the event carries the reply
  // word alone.
  settle(call, RequestKind::Permission, body, "permission.replied", {{"reply", reply}});
}

void reply_question(Call& call) {
  Json body;
  if (!read_body(call, body)) { return; }
  if (auto problem = check_shape(body, {{"answers", Kind::StringLists, true}})) {
    return reply_error(call, 400, "BadRequest", *problem);
  }
  settle(call, RequestKind::Question, body, "question.replied", {{"answers", body["answers"]}});
}

// Reads no body. The waiting side is told by an object with `rejected` set instead of `answers`,
// and the event holds just the two ids settle adds.
void reject_question(Call& call) {
  settle(call, RequestKind::Question, Json{{"rejected", true}}, "question.rejected",
         Json::object());
}

constexpr std::array<Route, 5> kRoutes{{
    {"GET", "/permission", list_permissions},
    {"POST", "/permission/{requestID}/reply", reply_permission},
    {"GET", "/question", list_questions},
    {"POST", "/question/{requestID}/reply", reply_question},
    {"POST", "/question/{requestID}/reject", reject_question},
}};

}  // namespace

std::span<const Route> request_routes() { return kRoutes; }

}  // namespace standin
