// Decoding the engine's event data: heartbeats, the envelope, each family of listed events read
// typed, and every payload that does not read kept whole as Unknown.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "json/src/json.h"
#include "quelvarine/src/events/decode_event.h"
#include "quelvarine/tests/support/record_outcome.h"

namespace quelvarine {
namespace {

using test_support::Case;

// What a data text decodes to: "skipped", "error: …", or "<event name>@<directory>" with
// "unknown <payload>" for Unknown.
std::string outcome(std::string_view data) {
  // The result has three layers to peel in order: an error, then an empty value for a heartbeat,
  // then the stream event itself. Testing `*r` before `r` would read a value that is not there.
  auto r = decode_event(data);
  if (!r) return "error: " + r.error().to_string();
  if (!*r) return "skipped";
  const StreamEvent& e = **r;
  // Unknown is picked out first so that its payload is written in full, which lets the cases check
  // that nothing in it was lost.
  if (const auto* u = std::get_if<Event::Unknown>(&e.event))
    return "unknown " + json::write(u->value) + "@" + e.directory;
  return std::string(event_name(e.event)) + "@" + e.directory;
}

// The payload is pasted in as it stands, so it must already be JSON text. The fixed directory is
// why results built through this helper end in "@/w".
std::string envelope(std::string_view payload) {
  return R"({"directory":"/w","payload":)" + std::string(payload) + "}";
}

TEST(EventDecode, HeartbeatsEnvelopesAndUnknown) {
  // Whatever follows "@" is the directory, left empty when it is missing or null. The split
  // between Unknown and an error lies at the envelope: a payload that does not read, even `null`
  // or `5`, still gives an event, while a missing payload, a directory of the wrong type or a
  // wrong array length fails the whole decode. Array length is strict in both directions, yet an
  // extra key in an object envelope, such as "extra", is ignored. Event names match by exact case,
  // so "Session.Idle" is Unknown.
  const Case cases[] = {
      {R"({"type":"server.heartbeat","properties":{}})", "skipped"},
      {R"({"payload":{"type":"server.heartbeat"}})", "skipped"},
      // An array envelope is never looked into for a heartbeat.
      {R"([null,{"type":"server.heartbeat"}])", R"(unknown {"type":"server.heartbeat"}@)"},
      // A top-level "type" hides the payload's.
      {R"({"type":"x","payload":{"type":"server.heartbeat"}})",
       R"(unknown {"type":"server.heartbeat"}@)"},
      {R"({"payload":{"type":"session.idle","properties":{}}})",
       R"(unknown {"type":"session.idle","properties":{}}@)"},
      {R"({"directory":null,"payload":{"type":"session.idle","properties":{"sessionID":"s"}}})",
       "session.idle@"},
      {R"(["/w",{"type":"session.idle","properties":{"sessionID":"s"}}])", "session.idle@/w"},
      {R"({"payload":null})", "unknown null@"},
      {R"({"directory":"/w","payload":5,"extra":[1]})", "unknown 5@/w"},
      {envelope(R"({"type":"Session.Idle","properties":{"sessionID":"s"}})"),
       R"(unknown {"type":"Session.Idle","properties":{"sessionID":"s"}}@/w)"},
      {envelope(R"({"type":7})"), R"(unknown {"type":7}@/w)"},
      {envelope(R"({"type":"server.reset","properties":5})"), "server.reset@/w"},
      {envelope(R"({"type":"session.compacted","properties":{"sessionID":"s","layer":"l"}})"),
       "session.compacted@/w"},
      {envelope(R"({"type":"session.compacted","properties":{"sessionID":"s"}})"),
       R"(unknown {"type":"session.compacted","properties":{"sessionID":"s"}}@/w)"},
      // Properties may come in their positional form.
      {envelope(R"({"type":"session.idle","properties":["s"]})"), "session.idle@/w"},
      {envelope(R"({"type":"server.connected","properties":{"any":1}})"), "server.connected@/w"},
      {envelope(R"({"type":"server.connected","properties":null})"),
       R"(unknown {"type":"server.connected","properties":null}@/w)"},
      // Errors: an event without the envelope, a directory that is no string, no JSON at all.
      {R"({"type":"session.idle","properties":{"sessionID":"s"}})",
       "error: missing field `payload`"},
      {R"({"directory":5,"payload":{}})", "error: invalid type: integer `5`, expected a string"},
      {R"(["/w"])", "error: invalid length 1, expected struct Wire with 2 elements"},
      {R"(["/w",{},3])", "error: invalid length 3, expected fewer elements in array"},
      {"5", "error: invalid type: integer `5`, expected struct Wire"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(c.text), c.expected) << c.text;
  // Empty and cut-off texts are checked only for failing, so the wording of the parser's message
  // is not pinned here.
  EXPECT_FALSE(decode_event("").has_value());
  EXPECT_FALSE(decode_event("{").has_value());
}

TEST(EventDecode, NestingBeyondTheLimitIsAnError) {
  // The brackets balance, giving 200 nested arrays inside the envelope object, so the failure
  // comes from depth and not from broken syntax. It must be an error and not Unknown, although the
  // envelope around it is well formed.
  std::string deep = envelope(std::string(200, '[') + std::string(200, ']'));
  EXPECT_FALSE(decode_event(deep).has_value());
}

// `std::get` throws `std::bad_variant_access` when the event decoded to another type, Unknown
// included, so each use also checks the event's type. The reference points into `e`, which must
// outlive it; the tests therefore keep the decoded event in a named local.
template <class T>
const T& as(const StreamEvent& e) {
  return std::get<T>(e.event);
}

// Decodes a payload that must give an event, neither an error nor a skipped heartbeat. EXPECT is
// used because gtest's ASSERT macros need a function returning void; after a failure a default
// StreamEvent is returned, and the `as` call that follows may then throw.
StreamEvent decoded(std::string_view payload) {
  auto r = decode_event(envelope(payload));
  EXPECT_TRUE(r && *r) << payload;
  return r && *r ? std::move(**r) : StreamEvent{};
}

// A complete session object as JSON text, to be spliced in as the value of "info". Being a
// `std::string`, it lets the literals on both sides be joined with `+`.
const std::string kSession =
    R"({"id":"s1","projectID":"p","directory":"/w","title":"t","version":"1","time":{"created":1,"updated":2}})";

TEST(EventDecode, SessionAndMessageEventsReadTyped) {
  auto created = decoded(R"({"type":"session.updated","properties":{"info":)" + kSession + "}}");
  EXPECT_EQ(as<EventSessionUpdated>(created).properties.info.title, "t");

  auto status = decoded(
      R"({"type":"session.status","properties":{"sessionID":"s1","status":{"type":"retry","attempt":2,"message":"m","next":9}}})");
  // Two variants are opened in turn: the event, then its status, where "type":"retry" selects the
  // alternative. The attempt is sent as the integer 2 and read as a floating point number.
  const auto& retry =
      std::get<SessionStatusRetry>(as<EventSessionStatus>(status).properties.status);
  EXPECT_EQ(retry.attempt, 2.0);

  // An error event need not belong to a session, so empty properties still read as typed and leave
  // the session id unset.
  auto error = decoded(R"({"type":"session.error","properties":{}})");
  EXPECT_FALSE(as<EventSessionError>(error).properties.session_id);

  auto part = decoded(
      R"({"type":"message.part.updated","properties":{"part":{"id":"p1","sessionID":"s1","messageID":"m1","type":"text","text":"tick 1 "},"delta":"tick 1 "}})");
  const auto& props = as<EventMessagePartUpdated>(part).properties;
  EXPECT_EQ(props.delta, "tick 1 ");
  EXPECT_EQ(std::get<TextPart>(props.part).text, "tick 1 ");

  // An empty delta is a valid string, and a part holding nothing but "type":"x" does not turn the
  // event into Unknown; if it did, `as` would throw here.
  auto empty_delta =
      decoded(R"({"type":"message.part.updated","properties":{"part":{"type":"x"},"delta":""}})");
  EXPECT_EQ(as<EventMessagePartUpdated>(empty_delta).properties.delta, "");

  // The message info has its own fallback: a null lands in Other with the null kept, and the event
  // around it stays typed.
  auto info_null = decoded(R"({"type":"message.updated","properties":{"info":null}})");
  EXPECT_EQ(std::get<Other>(as<EventMessageUpdated>(info_null).properties.info).value,
            json::Value());

  auto command = decoded(
      R"({"type":"command.executed","properties":{"name":"init","sessionID":"s1","arguments":"","messageID":"m1"}})");
  EXPECT_EQ(as<EventCommandExecuted>(command).properties.name, "init");
  // Plain fields have no such fallback. An array where `arguments` needs a string makes the whole
  // event Unknown, not just that field.
  auto bad_args = decoded(
      R"({"type":"command.executed","properties":{"name":"init","sessionID":"s1","arguments":[],"messageID":"m1"}})");
  EXPECT_TRUE(std::holds_alternative<Event::Unknown>(bad_args.event));

  auto todos = decoded(
      R"({"type":"todo.updated","properties":{"sessionID":"s1","todos":[{"content":"c","status":"s","priority":"p","id":"t"}]}})");
  EXPECT_EQ(as<EventTodoUpdated>(todos).properties.todos.at(0).content, "c");
  // One list element that does not read is enough to lose the typed form of the whole event; the
  // bad entry is not skipped.
  auto bad_todo = decoded(R"({"type":"todo.updated","properties":{"sessionID":"s1","todos":[5]}})");
  EXPECT_TRUE(std::holds_alternative<Event::Unknown>(bad_todo.event));
}

TEST(EventDecode, PermissionQuestionAndMcpEventsReadTyped) {
  auto asked = decoded(
      R"({"type":"permission.asked","properties":{"id":"r1","sessionID":"s1","permission":"bash","patterns":["ls"],"metadata":{},"always":["ls *"]}})");
  EXPECT_EQ(as<EventPermissionAsked>(asked).properties.id, "r1");

  // A reply outside the known values is kept as its wire text, so a new word from the engine does
  // not cost the typed event. The null reply below is not a string at all, and that does give
  // Unknown.
  auto replied = decoded(
      R"({"type":"permission.replied","properties":{"sessionID":"s1","requestID":"r1","reply":"sometimes"}})");
  EXPECT_EQ(as<EventPermissionReplied>(replied).properties.reply.wire_text(), "sometimes");
  auto reply_null = decoded(
      R"({"type":"permission.replied","properties":{"sessionID":"s1","requestID":"r1","reply":null}})");
  EXPECT_TRUE(std::holds_alternative<Event::Unknown>(reply_null.event));

  // The empty inner list counts as an answer, which is why the size is 2 and not 1.
  auto answered = decoded(
      R"({"type":"question.replied","properties":{"sessionID":"s1","requestID":"q1","answers":[["a"],[]]}})");
  EXPECT_EQ(as<EventQuestionReplied>(answered).properties.answers.size(), 2u);

  // Each map entry is read on its own: "a" becomes a pending status, while "b", with only
  // "status":"failed", falls back to Other without affecting "a" or the event.
  auto mcp = decoded(
      R"({"type":"mcp.status.changed","properties":{"status":{"a":{"status":"pending","attempt":2},"b":{"status":"failed"}}}})");
  const auto& status = as<EventMcpStatusChanged>(mcp).properties.status;
  // The lookup result is dereferenced directly, so this relies on both keys having survived
  // decoding.
  EXPECT_EQ(std::get<McpStatusPending>(*status.find("a")).attempt, 2.0);
  EXPECT_TRUE(std::holds_alternative<Other>(*status.find("b")));
}

TEST(EventDecode, WorkspaceAndSystemEventsReadTyped) {
  auto pty = decoded(
      R"({"type":"pty.updated","properties":{"info":{"id":"t1","title":"sh","command":"sh","args":[],"cwd":"/w","status":"exited","pid":1234}}})");
  EXPECT_EQ(as<EventPtyUpdated>(pty).properties.info.pid, 1234.0);
  auto exited = decoded(R"({"type":"pty.exited","properties":{"id":"t1","exitCode":1}})");
  EXPECT_EQ(as<EventPtyExited>(exited).properties.exit_code, 1.0);
  // An empty array is the positional form with no fields given; it reads because the branch is
  // optional, and leaves it unset.
  auto branch = decoded(R"({"type":"vcs.branch.updated","properties":[]})");
  EXPECT_FALSE(as<EventVcsBranchUpdated>(branch).properties.branch);
  // Positional properties are matched by order alone: "u" is first, the list second, and "h"
  // third, which is the hash. Reordering the record's fields would break this case.
  auto policy =
      decoded(R"({"type":"config.managed.policy_changed","properties":["u",["a","b"],"h"]})");
  EXPECT_EQ(as<EventConfigManagedPolicyChanged>(policy).properties.hash, "h");
  auto watcher =
      decoded(R"({"type":"file.watcher.updated","properties":{"file":"a.txt","event":"unlink"}})");
  // The field is compared directly with the known enumerator, so this checks that "unlink" was
  // recognised and not merely kept as text.
  EXPECT_TRUE(as<EventFileWatcherUpdated>(watcher).properties.event ==
              EventFileWatcherUpdatedPropertiesEventKnown::Unlink);
  auto flag = decoded(R"({"type":"flag.refreshed","properties":{"source":"remote","count":3}})");
  EXPECT_EQ(as<EventFlagRefreshed>(flag).properties.count, 3.0);
  auto project = decoded(
      R"({"type":"project.updated","properties":{"id":"p","worktree":"/w","time":{"created":1,"updated":2},"sandboxes":[]}})");
  EXPECT_EQ(as<EventProjectUpdated>(project).properties.worktree, "/w");
  // This record has no fields, so the one element is already too many. Read on its own such a
  // value is a length error; inside an event it turns into Unknown.
  auto lsp = decoded(R"({"type":"lsp.updated","properties":[1]})");
  EXPECT_TRUE(std::holds_alternative<Event::Unknown>(lsp.event));
}

}  // namespace
}  // namespace quelvarine
