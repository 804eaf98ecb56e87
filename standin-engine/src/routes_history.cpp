// Forking a session, rewinding it and undoing the rewind, and compacting it.
#include "standin-engine/src/app.h"
#include "standin-engine/src/compaction.h"
#include "standin-engine/src/ids.h"
#include "standin-engine/src/records.h"
#include "standin-engine/src/routes.h"
#include "standin-engine/src/shape.h"

#include <fmt/format.h>

#include <array>
#include <map>

namespace standin {
namespace {

// The four handlers change a session's past and share one course: find_session loads the session,
// read_body and check_shape vet the body where one is taken, and the result is published and
// answered. When find_session or read_body fails the handler just returns, leaving the error reply
// to them. Fork, revert and unrevert edit a session record in memory and must hand it to
// put_session before publishing, so that a listener who reads the store finds what the event told.
// Rewinding only sets or clears a mark in the record.
void publish_session(Call& call, std::string_view type, const Json& session) {
  call.app.bus.publish(event_payload(type, {{"info", session}}),
                       string_or(session, "directory", ""));
}

bool has_message(const std::vector<Json>& messages, const std::string& id) {
  for (const auto& message : messages) {
    if (message["info"].value("id", "") == id) return true;
  }
  return false;
}

// A new session with copies of the messages up to and including `messageID` (all without it);
// the copies get new ids, so the two sessions never share a file. A fork is a session of its
// own, listed beside the one it came from: only sessions an agent starts are children.
void fork_session(Call& call) {
  auto session = find_session(call);
  Json body;
  if (!session || !read_body(call, body)) { return; }
  if (auto problem = check_shape(body, {{"messageID", Kind::String}})) {
    return reply_error(call, 400, "BadRequest", *problem);
  }
  // No limit is passed, since a fork needs the whole history. The copying loop takes the list's
  // order as the order of the conversation.
  std::vector<Json> messages = call.app.store.messages(call.arg(1), std::nullopt);
  std::string until = string_or(body, "messageID", "");
  // Checked before anything is stored, so an unknown id leaves no half-made fork behind.
  if (!until.empty() && !has_message(messages, until)) {
    return reply_error(call, 404, "NotFound",
                       fmt::format("there is no message {} in the session", until));
  }
  std::int64_t now = now_ms();
  std::string id = new_id("ses");
  Json fork =
      session_record(id, string_or(*session, "directory", ""),
                     fmt::format("{} (fork)", string_or(*session, "title", "")), now, std::nullopt);
  call.app.store.put_session(fork);
  // Old message ids mapped to new ones, so links between messages can be redrawn inside the copy.
  std::map<std::string, std::string> renamed;
  for (auto& message : messages) {
    Json info = message["info"];
    std::string old_id = info.value("id", "");
    info["id"] = renamed[old_id] = new_id("msg");
    info["sessionID"] = id;
    // An answer m2 to m1 gets the new id of m1 as its parent. A parent not copied yet keeps its
    // old id; without the count test, operator[] would insert an empty id for it.
    if (info.contains("parentID") && renamed.count(info.value("parentID", ""))) {
      info["parentID"] = renamed[info.value("parentID", "")];
    }
    call.app.store.put_message(info);
    for (auto part : message["parts"]) {
      part["id"] = new_id("prt");
      part["sessionID"] = id;
      part["messageID"] = info["id"];
      call.app.store.put_part(part);
    }
    // Tested after the copy, so the named message belongs to the fork: of m1, m2, m3 with m2
    // named, m1 and m2 are copied.
    if (old_id == until) { break; }
  }
  publish_session(call, "session.created", fork);
  reply_json(call, 200, fork);
}

// Only marks the point of the rewind; no message is removed here, which is why unrevert_session
// can undo it by erasing the mark. The clean-up waits for prompt_async.
void revert_session(Call& call) {
  auto session = find_session(call);
  Json body;
  if (!session || !read_body(call, body)) { return; }
  if (auto problem = check_shape(
          body,
          {{"messageID", Kind::String, true}, {"partID", Kind::String}, {"mode", Kind::String}})) {
    return reply_error(call, 400, "BadRequest", *problem);
  }
  if (!has_message(call.app.store.messages(call.arg(1), std::nullopt), body["messageID"])) {
    return reply_error(
        call, 404, "NotFound",
        fmt::format("there is no message {} in the session", body["messageID"].get<std::string>()));
  }
  // Built afresh, so a second revert replaces the first whole and no partID of the earlier one
  // lingers.
  Json revert = Json::object();
  revert["messageID"] = body["messageID"];
  if (body.contains("partID") && body["partID"].is_string()) { revert["partID"] = body["partID"]; }
  (*session)["revert"] = std::move(revert);
  (*session)["time"]["updated"] = now_ms();
  call.app.store.put_session(*session);
  publish_session(call, "session.updated", *session);
  reply_json(call, 200, *session);
}

void unrevert_session(Call& call) {
  auto session = find_session(call);
  if (!session) { return; }
  // Erasing a missing key does nothing, so a session that was not rewound still gets a new update
  // time, an event and a 200.
  session->erase("revert");
  (*session)["time"]["updated"] = now_ms();
  call.app.store.put_session(*session);
  publish_session(call, "session.updated", *session);
  reply_json(call, 200, *session);
}

// There is nothing to compact in a scripted session; the request is taken and reported.
void summarize_session(Call& call) {
  Json body;
  auto session = find_session(call);
  if (!session || !read_body(call, body)) { return; }
  if (auto problem = check_shape(body, {{"providerID", Kind::String, true},
                                        {"modelID", Kind::String, true},
                                        {"auto", Kind::Boolean},
                                        {"customInstructions", Kind::String}})) {
    return reply_error(call, 400, "BadRequest", *problem);
  }
  publish_compacted(call, *session);
  reply_json(call, 200, true);
}

// The handlers read {sessionID} as call.arg(1). A fifth row needs the array's size raised too, or
// it will not compile.
constexpr std::array<Route, 4> kRoutes{{
    {"POST", "/session/{sessionID}/fork", fork_session},
    {"POST", "/session/{sessionID}/revert", revert_session},
    {"POST", "/session/{sessionID}/unrevert", unrevert_session},
    {"POST", "/session/{sessionID}/summarize", summarize_session},
}};

}  // namespace

std::span<const Route> history_routes() { return kRoutes; }

}  // namespace standin
