// One event of every name the engine streams decodes into its typed event, and the background
// work and agent events read their properties with the texts a mismatch gives.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "json/src/json.h"
#include "quelvarine/src/events/decode_event.h"
#include "quelvarine/src/gen/api/event.h"
#include "quelvarine/tests/support/record_outcome.h"

namespace quelvarine {
namespace {

// The five texts from here on are shared by several events. This one is wrapped in an info member
// for the session created, updated and deleted events, so a field newly required of a session has
// to be added here once.
const std::string kSession =
    R"({"id":"s1","projectID":"p","directory":"/w","title":"t","version":"1","time":{"created":1,"updated":2}})";
// Wrapped in info for pty.created and pty.updated; the exited and deleted events carry an id
// alone.
const std::string kPty =
    R"({"id":"t1","title":"sh","command":"sh","args":[],"cwd":"/w","status":"running","pid":7})";
// Wrapped in info for the created and updated schedules.
const std::string kSchedule =
    R"({"id":"t1","title":"T","prompt":"p","directory":"/w","enabled":true,"createdAt":1,"spec":{"type":"cron","expr":"x"},"runCount":0})";
// Used bare as the whole properties of the four agent.thread events, with no info around it. Each
// of those four has to accept the same fields.
const std::string kThread =
    R"({"id":"a1","nickname":"n","status":"running","depth":1,"created":5})";
// Also used bare, for task.created and task.updated.
const std::string kTask =
    R"({"id":"k1","sessionID":"s","messageID":"m","partID":"p","command":"ls","status":"running","startTime":1})";

// The properties of one event of each name.
const std::map<std::string, std::string>& one_of_each() {
  // Built on the first call, which comes from a running test, so the shared texts above are
  // already initialised. A name written twice would keep its first entry without a word, as a map
  // drops later duplicates. Some samples are bare on purpose: a null info in message.updated and a
  // part of type x must still decode into their typed events.
  static const std::map<std::string, std::string> events{
      {"flag.refreshed", R"({"source":"remote","count":3})"},
      {"installation.updated", R"({"version":"2"})"},
      {"installation.update-available", R"({"version":"2"})"},
      {"project.updated",
       R"({"id":"p","worktree":"/w","time":{"created":1,"updated":2},"sandboxes":[]})"},
      {"config.managed.policy_changed", R"({"url":"u","changedKeys":[],"hash":"h"})"},
      {"file.watcher.updated", R"({"file":"a","event":"add"})"},
      {"config.changed", R"({"file":"f","source":"s"})"},
      {"schedule.created", R"({"info":)" + kSchedule + "}"},
      {"schedule.updated", R"({"info":)" + kSchedule + "}"},
      {"schedule.removed", R"({"id":"t1"})"},
      {"schedule.fired", R"({"id":"t1","sessionID":"s"})"},
      {"lsp.client.diagnostics", R"({"serverID":"x","path":"/a"})"},
      {"lsp.updated", "{}"},
      {"message.updated", R"({"info":null})"},
      {"message.removed", R"({"sessionID":"s","messageID":"m"})"},
      {"message.part.updated", R"({"part":{"type":"x"}})"},
      {"message.part.removed", R"({"sessionID":"s","messageID":"m","partID":"p"})"},
      {"permission.asked",
       R"({"id":"r","sessionID":"s","permission":"bash","patterns":[],"metadata":{},"always":[]})"},
      {"permission.replied", R"({"sessionID":"s","requestID":"r","reply":"once"})"},
      {"permission.declined",
       R"({"id":"r","sessionID":"s","permission":"bash","patterns":[],"metadata":{},"always":[]})"},
      {"question.asked", R"({"id":"q","sessionID":"s","questions":[]})"},
      {"question.replied", R"({"sessionID":"s","requestID":"q","answers":[]})"},
      {"question.rejected", R"({"sessionID":"s","requestID":"q"})"},
      {"session.status", R"({"sessionID":"s","status":{"type":"idle"}})"},
      {"session.idle", R"({"sessionID":"s"})"},
      {"mcp.tools.changed", R"({"server":"m"})"},
      {"mcp.status.changed", R"({"status":{}})"},
      {"todo.updated", R"({"sessionID":"s","todos":[]})"},
      {"session.compacted", R"({"sessionID":"s","layer":"l","tokensBefore":1200})"},
      {"session.compaction.failed",
       R"({"sessionID":"s","layer":"l","error":"e","consecutiveFailures":2})"},
      {"command.executed", R"({"name":"init","sessionID":"s","arguments":"","messageID":"m"})"},
      {"agent.thread.created", kThread},
      {"agent.thread.completed", kThread},
      {"agent.thread.interrupted", kThread},
      {"agent.thread.error", kThread},
      {"agent.limit.reached", R"({"maxThreads":4,"activeThreads":4})"},
      {"session.notification.queued", R"({"sessionID":"s","taskID":"k","priority":"now"})"},
      {"session.notification.drained", R"({"sessionID":"s","count":2})"},
      {"task.created", kTask},
      {"task.updated", kTask},
      {"task.removed", R"({"id":"k1"})"},
      {"task.activated", R"({"id":"k1"})"},
      {"task.backgrounded", R"({"id":"k1"})"},
      {"task.deactivated", R"({"id":"k1"})"},
      {"agent.workitem.updated", R"({"items":[]})"},
      {"agent.coordinator.enabled", R"({"sessionID":"s"})"},
      {"agent.coordinator.disabled", R"({"sessionID":"s"})"},
      {"agent.coordinator.dispatched", R"({"sessionID":"s","taskID":"k","description":"d"})"},
      {"agent.coordinator.dispatch_updated", R"({"sessionID":"s","taskID":"k","status":"failed"})"},
      {"session.tool_summary", R"({"sessionID":"s","summary":"x"})"},
      {"session.budget.completed",
       R"({"sessionID":"s","continuationCount":1,"pct":90,"turnTokens":10,"budget":100,"diminishingReturns":false,"durationMs":5})"},
      {"session.prompt_suggestion",
       R"({"sessionID":"s","suggestion":"go","variant":"user_intent"})"},
      {"file.edited", R"({"file":"a"})"},
      {"agent.team.created", R"({"name":"t","members":[]})"},
      {"agent.team.deleted", R"({"name":"t"})"},
      {"session.created", R"({"info":)" + kSession + "}"},
      {"session.updated", R"({"info":)" + kSession + "}"},
      {"session.deleted", R"({"info":)" + kSession + "}"},
      {"session.diff", R"({"sessionID":"s","diff":[]})"},
      {"session.error", "{}"},
      {"session.verification_verdict", R"({"sessionID":"s","verdict":"pass"})"},
      {"vcs.branch.updated", "{}"},
      {"pty.created", R"({"info":)" + kPty + "}"},
      {"pty.updated", R"({"info":)" + kPty + "}"},
      {"pty.exited", R"({"id":"t1","exitCode":0})"},
      {"pty.deleted", R"({"id":"t1"})"},
      {"server.connected", "{}"},
      {"server.instance.disposed", "{}"},
      {"global.disposed", "{}"},
      {"swarm.message.received", R"({"id":"m","from":"a","to":"b","type":"note","time":1})"},
      {"swarm.mailbox.message",
       R"({"id":"m","from":"a","to":"b","type":"note","payload":{"x":1},"time":1})"},
      {"server.reset", "{}"},
  };
  return events;
}

TEST(EveryEvent, EachNameDecodesTyped) {
  for (const auto& [name, properties] : one_of_each()) {
    // Each sample is set into the same envelope as text, so properties that are not valid JSON
    // would show up as a failed decode below.
    const std::string data = R"({"directory":"/w","payload":{"type":")" + name +
                             R"(","properties":)" + properties + "}}";
    auto decoded = decode_event(data);
    // Two things are asked: that decoding did not fail, and that the event was not skipped. The
    // ASSERT also guards the double dereference after it, and it ends the loop, so names later in
    // the map's sorted order go unchecked after a first failure.
    ASSERT_TRUE(decoded && *decoded) << name;
    // Going from the name to the typed event and back to its name has to give the same text, which
    // catches a name tied to the wrong event type.
    EXPECT_EQ(event_name((*decoded)->event), name) << properties;
  }
}

TEST(EveryEvent, TheTableHoldsEveryListedName) {
  // This name is put in by hand; the others come from the rows macro below.
  std::set<std::string> listed{"server.reset"};
// QV_EVENT_ROWS applies the macro it is given to each of its rows, so every row becomes one insert
// of its name. The other two columns are not needed here.
#define QV_EVENT_NAME(W, name, P) listed.insert(name);
  QV_EVENT_ROWS(QV_EVENT_NAME)
#undef QV_EVENT_NAME
  std::set<std::string> fed;
  // Gathers the names that have a sample, which are the ones the test above decodes.
  for (const auto& [name, properties] : one_of_each()) fed.insert(name);
  // Equal sets work both ways: a row added without a sample fails here, and so does a sample whose
  // name has no row. A new event therefore needs an entry in one_of_each() before this passes.
  EXPECT_EQ(fed, listed);
}

// Gives the record written back as JSON, or its error as text. Every instance has the same
// signature, so readers of different records can stand side by side in one table.
template <class T>
std::string read(std::string_view text) {
  // The parse result is dereferenced unchecked, so the texts in the table must be valid JSON; the
  // errors they test come from reading the record, not from the parser.
  return test_support::written_or_error(records::read_value<T>(*json::parse(text)));
}

// A record can also be read from an array, by field position. The length in an error is then the
// index of the first required field not found, which may lie past the array's end. Six elements
// for EventTaskCreatedProperties give length 9: positions 6 to 8 are optional and passed over, and
// startTime at position 9 is missing. The row after it supplies that tenth element and reads. An
// array longer than the record is refused with its own length, 10 against 9 fields.
TEST(EveryEvent, WorkAndAgentPropertiesReadAndFailWithTheirTexts) {
  // Each row holds a reader, the text to read and the exact outcome. Null for an optional field
  // counts as absent, so it is gone from the written record, while null for a required record is
  // an error. Numbers come back as doubles: 4242 is written as 4242.0. A priority of "soon" is
  // kept as it came, whereas the number 1 fits no variant and fails.
  const test_support::ReadCase cases[] = {
      {read<EventSessionCompactedProperties>, R"(["s","l"])", R"({"sessionID":"s","layer":"l"})"},
      {read<EventSessionCompactedProperties>, R"(["s"])",
       "error: invalid length 1, expected struct EventSessionCompactedProperties with 9 elements"},
      {read<EventSessionCompactedProperties>, R"(["s","l",1,2,3,4,5,6,7,8])",
       "error: invalid length 10, expected fewer elements in array"},
      {read<EventSessionCompactedProperties>,
       R"({"sessionID":"s","layer":"l","tokensBefore":null})", R"({"sessionID":"s","layer":"l"})"},
      {read<EventSessionCompactedProperties>, R"({"layer":"l"})",
       "error: missing field `sessionID`"},
      {read<EventSessionBudgetCompletedProperties>,
       R"({"sessionID":"s","continuationCount":1,"turnTokens":1})", "error: missing field `pct`"},
      {read<EventSessionBudgetCompletedProperties>,
       R"({"sessionID":"s","continuationCount":1,"pct":1,"turnTokens":1,"budget":1,"diminishingReturns":1,"durationMs":1})",
       "error: invalid type: integer `1`, expected a boolean"},
      {read<EventSessionCompactionFailedProperties>, R"({"sessionID":"s","layer":"l","error":{}})",
       "error: invalid type: map, expected a string"},
      {read<EventSessionNotificationQueuedProperties>,
       R"({"sessionID":"s","taskID":"k","priority":1})",
       "error: data did not match any variant of untagged enum "
       "EventSessionNotificationQueuedPropertiesPriority"},
      {read<EventSessionNotificationQueuedProperties>,
       R"({"sessionID":"s","taskID":"k","priority":"soon"})",
       R"({"sessionID":"s","taskID":"k","priority":"soon"})"},
      {read<EventSessionVerificationVerdictProperties>,
       R"({"sessionID":"s","verdict":"fail","source":null})",
       R"({"sessionID":"s","verdict":"fail"})"},
      {read<EventSessionVerificationVerdictProperties>, R"({"sessionID":"s"})",
       "error: missing field `verdict`"},
      {read<EventTaskCreated>, "[]",
       "error: invalid length 0, expected struct EventTaskCreated with 1 element"},
      {read<EventTaskCreated>, R"({"properties":null})",
       "error: invalid type: null, expected struct EventTaskCreatedProperties"},
      {read<EventTaskCreatedProperties>, R"(["k","s","m","p","ls","running"])",
       "error: invalid length 9, expected struct EventTaskCreatedProperties with 13 elements"},
      {read<EventTaskCreatedProperties>, R"(["k","s","m","p","ls","queued",4242,-1,null,1])",
       R"({"id":"k","sessionID":"s","messageID":"m","partID":"p","command":"ls","status":"queued","pid":4242.0,"exitCode":-1.0,"startTime":1.0})"},
      {read<EventScheduleRemovedProperties>, R"({"id":7})",
       "error: invalid type: integer `7`, expected a string"},
      {read<EventScheduleCreatedProperties>, R"({"info":5})",
       "error: invalid type: integer `5`, expected struct ScheduledTask"},
      {read<EventAgentThreadCreatedProperties>, R"(["a"])",
       "error: invalid length 2, expected struct EventAgentThreadCreatedProperties with 9 "
       "elements"},
      {read<EventAgentThreadCreatedProperties>, R"(["a",null,"n"])",
       "error: invalid length 4, expected struct EventAgentThreadCreatedProperties with 9 "
       "elements"},
      {read<EventAgentCoordinatorDispatchedProperties>, R"(["s","k",null,null])",
       "error: invalid length 4, expected struct EventAgentCoordinatorDispatchedProperties with 5 "
       "elements"},
      {read<EventAgentTeamCreatedProperties>, R"({"name":"t","members":"a"})",
       "error: invalid type: string \"a\", expected a sequence"},
      {read<EventAgentThreadError>, "[]",
       "error: invalid length 0, expected struct EventAgentThreadError with 1 element"},
      {read<EventSwarmMessageReceivedProperties>, R"(["m","a","b","note"])",
       "error: invalid length 5, expected struct EventSwarmMessageReceivedProperties with 6 "
       "elements"},
      {read<EventSwarmMessageReceivedProperties>,
       R"({"id":"m","from":"a","to":"b","type":"t","payload":null,"time":2})",
       R"({"id":"m","from":"a","to":"b","type":"t","time":2.0})"},
  };
  // The input is printed on a mismatch because many rows share a reader, and the expected text
  // alone would not tell which one failed.
  for (const auto& c : cases) EXPECT_EQ(c.read(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace quelvarine
