// Sessions, their messages, prompts and the stopping of a turn.
#include "standin-engine/src/app.h"
#include "standin-engine/src/catalogue.h"
#include "standin-engine/src/git_worktree.h"
#include "standin-engine/src/ids.h"
#include "standin-engine/src/records.h"
#include "standin-engine/src/revert_cleanup.h"
#include "standin-engine/src/routes.h"
#include "standin-engine/src/session_search.h"
#include "standin-engine/src/shape.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <ctime>
#include <thread>

namespace standin {
namespace {

// The handlers look up the session, vet the body, write to the store and publish each change under
// the session's directory. A prompt is only queued here: prompt_async builds a TurnRequest and
// hands it to the agent, while session_command writes a finished exchange by itself without the
// agent. The test control can hold or refuse some of the calls, and where it does so decides what
// a held call sees. This prefix ties two handlers together: create_session puts it in default
// titles, and prompt_async takes a title that starts with it as not yet chosen.
constexpr std::string_view kNewTitlePrefix = "New session - ";

// Works byte by byte, so letters that take several bytes in UTF-8 are not folded. The lambda takes
// unsigned char because std::tolower is undefined for negative values.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::optional<double> number_query(Call& call, const char* name) {
  auto text = call.query(name);
  if (!text) { return std::nullopt; }
  double value = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  // The whole text must be a number: "12" gives 12, while "12abc" stops early and counts as not
  // given, so the caller applies no filter instead of failing.
  if (ec != std::errc{} || end != text->data() + text->size()) { return std::nullopt; }
  return value;
}

// The engine's own default title: the time in UTC with its milliseconds, as in
// "New session - 2026-01-02T03:04:05.678Z".
std::string default_title(std::int64_t now) {
  // For now = 1767323045678 the seconds are 1767323045 and the rest is 678, which gives the title
  // in the example above. The rest is padded to three digits, so 7 ms is written as .007.
  std::time_t seconds = static_cast<std::time_t>(now / 1000);
  std::tm utc{};
  // Writes into the caller's own tm, so requests served at the same time do not share a buffer as
  // they would with gmtime.
  gmtime_r(&seconds, &utc);
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S", &utc);
  return fmt::format("{}{}.{:03}Z", kNewTitlePrefix, text.data(), now % 1000);
}

// The first line of the first prompt, at most 60 characters, names a new session.
std::string prompt_title(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  // On a line of blanks the search gives npos and the erase empties the line; the next erase then
  // starts at npos + 1, which is 0, and is harmless.
  line.erase(0, line.find_first_not_of(" \t\r"));
  line.erase(line.find_last_not_of(" \t\r") + 1);
  std::size_t count = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so the cut never
    // splits one. It falls where the 61st character starts: a line of 60 comes back unchanged, one
    // of 61 as its first 60 and an ellipsis.
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80 && ++count > 60) {
      return line.substr(0, i) + "…";
    }
  }
  return line;
}

void publish_session(Call& call, std::string_view type, const Json& session) {
  call.app.bus.publish(event_payload(type, {{"info", session}}),
                       string_or(session, "directory", ""));
}

void list_sessions(Call& call) {
  auto start = number_query(call, "start");
  auto limit = number_query(call, "limit");
  std::string search = lower(call.query("search").value_or(""));
  bool include_archived = call.query("include_archived").value_or("") == "true";
  bool search_content = call.query("search_content").value_or("") == "true";
  std::vector<Json> sessions;
  for (auto& session : call.app.store.sessions()) {
    const Json& time = session["time"];
    // Sessions of a git worktree of the asked folder are listed with the folder's own. Without a
    // directory in the call no session is left out here.
    if (call.directory && string_or(session, "directory", "") != *call.directory &&
        !is_git_worktree_of(string_or(session, "directory", ""), *call.directory)) {
      continue;
    }
    // The key's presence alone marks a session as archived, whatever its value; update_session
    // therefore erases it to bring one back.
    if (!include_archived && time.contains("archived")) { continue; }
    if (start && time.value("updated", 0.0) < *start) { continue; }
    // The messages are searched last, only when asked for and only when the title did not match,
    // as that means reading the session's messages. The search text was lowered above, so the
    // title must be lowered too.
    if (!search.empty() &&
        lower(string_or(session, "title", "")).find(search) == std::string::npos &&
        !(search_content && messages_hold(call.app.store, string_or(session, "id", ""), search))) {
      continue;
    }
    // `time` refers into the session, so the move has to come after its last use.
    sessions.push_back(std::move(session));
  }
  // Newest first; sessions updated at the same moment keep the order the store gave them.
  std::stable_sort(sessions.begin(), sessions.end(), [](const Json& a, const Json& b) {
    return a["time"].value("updated", 0.0) > b["time"].value("updated", 0.0);
  });
  // Cut after sorting, so the newest stay: a limit of 2 on five sessions leaves the two updated
  // last, and 0 leaves none. A negative limit is ignored, and the size test keeps a huge number
  // from reaching the cast.
  if (limit && *limit >= 0 && *limit < static_cast<double>(sessions.size())) {
    sessions.resize(static_cast<std::size_t>(*limit));
  }
  // Made now, answered late: a listing asked for meanwhile may land before this one.
  if (auto delay = call.app.test_control.take_list_delay(); delay.count() > 0)
    std::this_thread::sleep_for(delay);
  // Taken once the list is made, so a held listing answers with what was true before the hold. The
  // pass is named so that it lives until the reply is sent.
  const TestControl::Pass held = call.app.test_control.pass(Held::List);
  reply_json(call, 200, Json(sessions));
}

void create_session(Call& call) {
  Json body;
  if (!read_body(call, body)) { return; }
  if (auto problem = check_shape(body, {{"id", Kind::String},
                                        {"parentID", Kind::String},
                                        {"title", Kind::String},
                                        {"permission", Kind::Array}})) {
    return reply_error(call, 400, "BadRequest", *problem);
  }
  if (!call.directory) {
    return reply_error(call, 400, "BadRequest", "the `directory` query parameter is required");
  }
  std::string id = string_or(body, "id", "");
  // An id is made only when none was given. A given one must be well formed before the store is
  // asked for it, and a taken one is refused, since put_session would otherwise write over a live
  // session.
  if (id.empty()) {
    id = new_id("ses");
  } else if (!is_safe_id(id)) {
    return reply_error(call, 400, "BadRequest",
                       "a session id holds only letters, digits, \"-\" and \"_\"");
  } else if (call.app.store.session(id)) {
    return reply_error(call, 409, "Conflict", fmt::format("session {} already exists", id));
  }
  std::optional<std::string> parent;
  if (body.contains("parentID") && body["parentID"].is_string()) {
    parent = body["parentID"].get<std::string>();
  }
  std::int64_t now = now_ms();
  // A title given here is kept by later prompts unless it starts with the default prefix; the
  // default one gives way to the first prompt with text.
  Json session = session_record(id, *call.directory, string_or(body, "title", default_title(now)),
                                now, parent);
  if (body.contains("permission") && body["permission"].is_array()) {
    session["permission"] = body["permission"];
  }
  call.app.store.put_session(session);
  publish_session(call, "session.created", session);
  reply_json(call, 200, session);
}

void get_session(Call& call) {
  if (auto session = find_session(call)) { reply_json(call, 200, *session); }
}

void update_session(Call& call) {
  // Unlike in list_sessions, the pass comes before the session is read, so a held update works on
  // the session as it is when let go and does not write back an older copy.
  const TestControl::Pass held = call.app.test_control.pass(Held::Update);
  auto session = find_session(call);
  Json body;
  if (!session || !read_body(call, body)) { return; }
  if (auto problem = check_shape(
          body,
          {{"title", Kind::String}, {"time", Kind::Object}, {"permissionMode", Kind::String}})) {
    return reply_error(call, 400, "BadRequest", *problem);
  }
  if (body.contains("time") && body["time"].is_object()) {
    // check_shape looks at the outer fields only, so the nested object gets a check of its own,
    // before the session is touched.
    if (auto problem = check_shape(body["time"], {{"archived", Kind::Number}})) {
      return reply_error(call, 400, "BadRequest", *problem);
    }
  }
  if (body.contains("title") && body["title"].is_string()) { (*session)["title"] = body["title"]; }
  if (body.contains("time") && body["time"].is_object() && body["time"].contains("archived")) {
    // A number sets the archive time, and anything else that passed the check clears it. A body
    // without `archived` leaves it as it was.
    if (body["time"]["archived"].is_number()) {
      (*session)["time"]["archived"] = body["time"]["archived"];
    } else {
      (*session)["time"].erase("archived");
    }
  }
  if (body.contains("permissionMode") && body["permissionMode"].is_string()) {
    (*session)["permissionMode"] = body["permissionMode"];
  }
  (*session)["time"]["updated"] = now_ms();
  call.app.store.put_session(*session);
  publish_session(call, "session.updated", *session);
  reply_json(call, 200, *session);
}

void delete_session(Call& call) {
  auto session = find_session(call);
  if (!session) { return; }
  // Comes after the lookup, so a call for an unknown session does not use up a refusal a test has
  // set.
  if (call.app.test_control.take_delete_refusal())
    return reply_error(call, 500, "UnknownError", "the engine could not delete the session");
  // The turn is stopped before the session goes, so that it is not left working on a session the
  // store has dropped. The event below can still carry the full record, because it was loaded
  // beforehand.
  call.app.agent.abort(call.arg(1));
  call.app.store.remove_session(call.arg(1));
  publish_session(call, "session.deleted", *session);
  reply_json(call, 200, true);
}

void session_messages(Call& call) {
  if (!find_session(call)) { return; }
  if (call.app.test_control.take_message_read_refusal(call.arg(1))) {
    return reply_error(call, 500, "UnknownError", "the engine could not read the messages");
  }
  std::optional<std::size_t> limit;
  // A limit that is missing, negative or not a number means no limit; a fraction is cut, so 2.7
  // becomes 2.
  if (auto value = number_query(call, "limit"); value && *value >= 0) {
    limit = static_cast<std::size_t>(*value);
  }
  // The store gives the messages as ready JSON text, which is sent as it stands instead of being
  // encoded again.
  reply_json_text(call, 200, call.app.store.messages_text(call.arg(1), limit));
}

void prompt_async(Call& call) {
  const TestControl::Pass held = call.app.test_control.pass(Held::Prompt);
  auto session = find_session(call);
  Json body;
  if (!session || !read_body(call, body)) { return; }
  if (auto problem = check_shape(body, {{"messageID", Kind::String},
                                        {"model", Kind::Object},
                                        {"agent", Kind::String},
                                        {"noReply", Kind::Boolean},
                                        {"parts", Kind::Array, true}})) {
    return reply_error(call, 400, "BadRequest", *problem);
  }
  if (body.contains("model") && body["model"].is_object()) {
    if (auto problem = check_shape(
            body["model"], {{"providerID", Kind::String, true}, {"modelID", Kind::String, true}})) {
      return reply_error(call, 400, "BadRequest", fmt::format("model: {}", *problem));
    }
  }
  TurnRequest turn;
  // Each part is vetted before anything changes. Types other than text and file pass with no more
  // than the `type` check and stay in turn.parts.
  for (const auto& part : body["parts"]) {
    if (!part.is_object() || !part.contains("type") || !part["type"].is_string()) {
      return reply_error(call, 400, "BadRequest", "every part needs a string `type`");
    }
    std::string type = part["type"];
    if (type == "text") {
      if (auto problem = check_shape(part, {{"id", Kind::String}, {"text", Kind::String, true}})) {
        return reply_error(call, 400, "BadRequest", fmt::format("text part: {}", *problem));
      }
      // Text parts are joined by a newline, put in only once there is text before it: "fix" and
      // "this" become "fix\nthis".
      turn.text += (turn.text.empty() ? "" : "\n") + part["text"].get<std::string>();
    } else if (type == "file") {
      if (auto problem = check_shape(part, {{"id", Kind::String},
                                            {"mime", Kind::String, true},
                                            {"url", Kind::String, true},
                                            {"filename", Kind::String}})) {
        return reply_error(call, 400, "BadRequest", fmt::format("file part: {}", *problem));
      }
    }
  }
  std::string message_id = string_or(body, "messageID", "");
  if (!message_id.empty() && !is_safe_id(message_id)) {
    return reply_error(call, 400, "BadRequest",
                       "a message id holds only letters, digits, \"-\" and \"_\"");
  }
  // The first step that changes anything. It stands after the last check on the body, so a refused
  // prompt leaves a rewind as it was, and before the turn is queued, so the new messages follow
  // the cleaned history.
  drop_reverted_messages(call.app, *session);
  turn.session_id = call.arg(1);
  turn.directory = string_or(*session, "directory", "");
  turn.user_message_id = message_id;  // made when the turn starts, so queued turns interleave
  turn.parts = body["parts"];
  turn.agent = string_or(body, "agent", kDefaultAgent);
  // A null model stands for no choice made in the request.
  turn.model = body.contains("model") && body["model"].is_object() ? body["model"] : Json();
  turn.no_reply = body.value("noReply", false);

  std::string title = string_or(*session, "title", "");
  // A title the user chose is left alone, and once this has run a later prompt normally finds no
  // prefix to replace. A prompt of files alone has no text, so the default title waits for the
  // next one. A fork of an untitled session keeps the prefix in front and is named the same way.
  if (title.starts_with(kNewTitlePrefix) && !prompt_title(turn.text).empty()) {
    (*session)["title"] = prompt_title(turn.text);
    (*session)["time"]["updated"] = now_ms();
    call.app.store.put_session(*session);
    publish_session(call, "session.updated", *session);
  }
  // Must stay below the title step, which still reads turn.text; the move gives the turn away.
  if (!call.app.agent.enqueue(std::move(turn))) {
    return reply_error(call, 503, "ShuttingDown", "the engine is shutting down");
  }
  // Sent as soon as the turn is queued, so it says nothing of how the turn goes.
  reply_empty(call, 204);
}

void abort_session(Call& call) {
  if (!find_session(call)) { return; }
  if (call.app.test_control.take_abort_refusal())
    return reply_error(call, 500, "UnknownError", "the engine could not stop the turn");
  // The outcome is not looked at, so the caller gets true whether or not a turn was running.
  call.app.agent.abort(call.arg(1));
  reply_json(call, 200, true);
}

void session_todos(Call& call) {
  if (find_session(call)) { reply_json(call, 200, call.app.store.todos(call.arg(1))); }
}

void session_diff(Call& call) {
  // Only the scripted changes the `diff` marker reports: the agent never really changes a file.
  if (!find_session(call)) { return; }
  if (call.app.test_control.take_diff_refusal())
    return reply_error(call, 500, "UnknownError", "the engine could not read the changes");
  reply_json(call, 200, call.app.store.diff(call.arg(1)));
}

void session_command(Call& call) {
  auto session = find_session(call);
  Json body;
  if (!session || !read_body(call, body)) { return; }
  if (auto problem = check_shape(body, {{"messageID", Kind::String},
                                        {"agent", Kind::String},
                                        {"model", Kind::String},
                                        {"arguments", Kind::String, true},
                                        {"command", Kind::String, true},
                                        {"parts", Kind::Array}})) {
    return reply_error(call, 400, "BadRequest", *problem);
  }
  std::string name = body["command"];
  std::string arguments = body["arguments"];
  // Asked before anything is stored or published, so an unknown command leaves no trace in the
  // session.
  auto answer = command_answer(name, arguments);
  if (!answer) {
    return reply_error(call, 404, "NotFound", fmt::format("there is no command named {}", name));
  }
  std::string session_id = call.arg(1);
  std::string directory = string_or(*session, "directory", "");
  std::string agent = string_or(body, "agent", kDefaultAgent);
  auto publish = [&](std::string_view type, Json properties) {
    call.app.bus.publish(event_payload(type, std::move(properties)), directory);
  };
  std::int64_t now = now_ms();
  std::string user_id = string_or(body, "messageID", "");
  // An unfit messageID is replaced by a new one here, whereas prompt_async refuses it.
  if (!is_safe_id(user_id)) { user_id = new_id("msg"); }
  Json user = user_message(user_id, session_id, now, agent, model_ref(kProviderId, kModelId));
  Json user_text =
      text_part(new_id("prt"), session_id, user_id, fmt::format("/{} {}", name, arguments), now);
  Json assistant = assistant_message(new_id("msg"), session_id, user_id, now, directory, agent);
  Json reply_text = text_part(new_id("prt"), session_id, assistant["id"], *answer, now);
  // The reply is marked as ended and the message as finished before either is stored, so each is
  // written once, already complete.
  reply_text["time"]["end"] = now;
  assistant["time"]["completed"] = now_ms();
  assistant["finish"] = "stop";

  // The events follow the course of a turn: busy, the messages, their parts, the command, then
  // idle. Messages go before parts because a part names its message by id, and a listener should
  // know that message already.
  publish("session.status", {{"sessionID", session_id}, {"status", {{"type", "busy"}}}});
  for (const Json* message : {&user, &assistant}) {
    call.app.store.put_message(*message);
    publish("message.updated", {{"info", *message}});
  }
  for (const Json* part : {&user_text, &reply_text}) {
    call.app.store.put_part(*part);
    publish("message.part.updated", {{"part", *part}});
  }
  Json executed = Json::object();
  executed["name"] = name;
  executed["sessionID"] = session_id;
  executed["arguments"] = arguments;
  // Names the assistant's message, the one holding the answer, not the user's.
  executed["messageID"] = assistant["id"];
  publish("command.executed", std::move(executed));
  publish("session.status", {{"sessionID", session_id}, {"status", {{"type", "idle"}}}});
  publish("session.idle", {{"sessionID", session_id}});

  Json result = Json::object();
  result["info"] = assistant;
  // The caller gets only the answering message and its part; the user's message is found in the
  // store and the events.
  result["parts"] = Json::array({reply_text});
  reply_json(call, 200, result);
}

// A path may appear more than once, told apart by its method. The handlers read {sessionID} as
// call.arg(1), so it has to stay the first placeholder in a new path.
constexpr std::array<Route, 11> kRoutes{{
    {"GET", "/session", list_sessions},
    {"POST", "/session", create_session},
    {"GET", "/session/{sessionID}", get_session},
    {"PATCH", "/session/{sessionID}", update_session},
    {"DELETE", "/session/{sessionID}", delete_session},
    {"GET", "/session/{sessionID}/message", session_messages},
    {"POST", "/session/{sessionID}/prompt_async", prompt_async},
    {"POST", "/session/{sessionID}/abort", abort_session},
    {"GET", "/session/{sessionID}/todo", session_todos},
    {"GET", "/session/{sessionID}/diff", session_diff},
    {"POST", "/session/{sessionID}/command", session_command},
}};

}  // namespace

// The span does not own the routes; it stays valid because the table lives as long as the program.
std::span<const Route> session_routes() { return kRoutes; }

}  // namespace standin
