// build: optimised
// The properties of each event type as the event thread hands them on: every row's keys in
// order, optional keys only when held (false included), nested records, lists and maps whole.
#include <gtest/gtest.h>

#include <cmath>

#include "app/src/values/record_writers.h"
#include "app/tests/support/values_support.h"
#include "quelvarine/src/gen/api/event.h"

namespace {

using namespace values_test;
namespace q = quelvarine;

// Each case is an event; its properties are written in the order of their record, whatever the
// order of the text.
TEST(EventPropertyValues, EveryRowInItsOrder) {
  // Many inputs list their keys out of order, so a writer that copied the input order would fail:
  // command.executed arrives as messageID, arguments, sessionID, name and leaves as name,
  // sessionID, arguments, messageID. Maps are different, as their keys are data. In
  // mcp.status.changed zeta stays before alpha, unsorted, while inside alpha the record order puts
  // status before attempt. Rows that differ only in an optional key, such as the two
  // session.tool_summary rows, show that an unset key is left out, and installable shows that
  // false still counts as set.
  const Case cases[] = {
      {R"({"type":"session.status","properties":{"status":{"type":"busy"},"sessionID":"s"}})",
       R"({"type":"session.status","properties":{"sessionID":"s","status":{"type":"busy"}}})"},
      {R"({"type":"session.diff","properties":{"diff":[],"sessionID":"s"}})",
       R"({"type":"session.diff","properties":{"sessionID":"s","diff":[]}})"},
      {R"({"type":"session.tool_summary","properties":{"summary":"x","sessionID":"s"}})",
       R"({"type":"session.tool_summary","properties":{"sessionID":"s","summary":"x"}})"},
      {R"({"type":"session.tool_summary","properties":{"messageID":"m","summary":"x","sessionID":"s"}})",
       R"({"type":"session.tool_summary","properties":{"sessionID":"s","summary":"x","messageID":"m"}})"},
      {R"({"type":"session.verification_verdict","properties":{"source":"ci","verdict":"maybe","sessionID":"s"}})",
       R"({"type":"session.verification_verdict","properties":{"sessionID":"s","verdict":"maybe","source":"ci"}})"},
      {R"({"type":"session.prompt_suggestion","properties":{"variant":"stated_intent","suggestion":"go","sessionID":"s"}})",
       R"({"type":"session.prompt_suggestion","properties":{"sessionID":"s","suggestion":"go","variant":"stated_intent"}})"},
      {R"({"type":"session.notification.queued","properties":{"priority":"later","taskID":"t","sessionID":"s"}})",
       R"({"type":"session.notification.queued","properties":{"sessionID":"s","taskID":"t","priority":"later"}})"},
      {R"({"type":"session.notification.drained","properties":{"count":2,"sessionID":"s"}})",
       R"({"type":"session.notification.drained","properties":{"sessionID":"s","count":2.0}})"},
      {R"({"type":"message.removed","properties":{"messageID":"m","sessionID":"s"}})",
       R"({"type":"message.removed","properties":{"sessionID":"s","messageID":"m"}})"},
      {R"({"type":"message.part.removed","properties":{"partID":"p","messageID":"m","sessionID":"s"}})",
       R"({"type":"message.part.removed","properties":{"sessionID":"s","messageID":"m","partID":"p"}})"},
      {R"({"type":"question.replied","properties":{"answers":[[]],"requestID":"r","sessionID":"s"}})",
       R"({"type":"question.replied","properties":{"sessionID":"s","requestID":"r","answers":[[]]}})"},
      {R"({"type":"question.replied","properties":{"answers":[["a","b"],["c"]],"requestID":"r","sessionID":"s"}})",
       R"({"type":"question.replied","properties":{"sessionID":"s","requestID":"r","answers":[["a","b"],["c"]]}})"},
      {R"({"type":"question.rejected","properties":{"requestID":"r","sessionID":"s"}})",
       R"({"type":"question.rejected","properties":{"sessionID":"s","requestID":"r"}})"},
      {R"({"type":"permission.replied","properties":{"reply":"always","requestID":"r","sessionID":"s"}})",
       R"({"type":"permission.replied","properties":{"sessionID":"s","requestID":"r","reply":"always"}})"},
      {R"({"type":"permission.declined","properties":{"id":"p","sessionID":"s","permission":"x","patterns":[],"metadata":{},"always":[]}})",
       R"({"type":"permission.declined","properties":{"id":"p","sessionID":"s","permission":"x","patterns":[],"metadata":{},"always":[]}})"},
      {R"({"type":"todo.updated","properties":{"todos":[],"sessionID":"s"}})",
       R"({"type":"todo.updated","properties":{"sessionID":"s","todos":[]}})"},
      {R"({"type":"command.executed","properties":{"messageID":"m","arguments":"","sessionID":"s","name":"init"}})",
       R"({"type":"command.executed","properties":{"name":"init","sessionID":"s","arguments":"","messageID":"m"}})"},
      {R"({"type":"pty.updated","properties":{"info":{"id":"t","title":"sh","command":"c","args":[],"cwd":"/","status":"exited","pid":3}}})",
       R"({"type":"pty.updated","properties":{"info":{"id":"t","title":"sh","command":"c","args":[],"cwd":"/","status":"exited","pid":3.0}}})"},
      {R"({"type":"pty.exited","properties":{"exitCode":-1,"id":"t"}})",
       R"({"type":"pty.exited","properties":{"id":"t","exitCode":-1.0}})"},
      {R"({"type":"pty.deleted","properties":{"id":"t"}})",
       R"({"type":"pty.deleted","properties":{"id":"t"}})"},
      {R"({"type":"project.updated","properties":{"id":"p","worktree":"/w","time":{"created":1,"updated":1},"sandboxes":[]}})",
       R"({"type":"project.updated","properties":{"id":"p","worktree":"/w","time":{"created":1.0,"updated":1.0},"sandboxes":[]}})"},
      {R"({"type":"file.edited","properties":{"file":"a.c"}})",
       R"({"type":"file.edited","properties":{"file":"a.c"}})"},
      {R"({"type":"file.watcher.updated","properties":{"event":"unlink","file":"a.c"}})",
       R"({"type":"file.watcher.updated","properties":{"file":"a.c","event":"unlink"}})"},
      {R"({"type":"vcs.branch.updated","properties":{}})",
       R"({"type":"vcs.branch.updated","properties":{}})"},
      {R"({"type":"vcs.branch.updated","properties":{"branch":"main"}})",
       R"({"type":"vcs.branch.updated","properties":{"branch":"main"}})"},
      {R"({"type":"config.changed","properties":{"source":"user","file":"f"}})",
       R"({"type":"config.changed","properties":{"file":"f","source":"user"}})"},
      {R"({"type":"config.managed.policy_changed","properties":{"hash":"h","changedKeys":["a"],"url":"u"}})",
       R"({"type":"config.managed.policy_changed","properties":{"url":"u","changedKeys":["a"],"hash":"h"}})"},
      {R"({"type":"flag.refreshed","properties":{"count":12.5,"source":"s"}})",
       R"({"type":"flag.refreshed","properties":{"source":"s","count":12.5}})"},
      {R"({"type":"mcp.status.changed","properties":{"status":{}}})",
       R"({"type":"mcp.status.changed","properties":{"status":{}}})"},
      {R"({"type":"mcp.status.changed","properties":{"status":{"zeta":{"status":"connected"},"alpha":{"attempt":2,"status":"pending"}}}})",
       R"({"type":"mcp.status.changed","properties":{"status":{"zeta":{"status":"connected"},"alpha":{"status":"pending","attempt":2.0}}}})"},
      {R"({"type":"mcp.tools.changed","properties":{"server":"x"}})",
       R"({"type":"mcp.tools.changed","properties":{"server":"x"}})"},
      {R"({"type":"lsp.client.diagnostics","properties":{"path":"p","serverID":"ts"}})",
       R"({"type":"lsp.client.diagnostics","properties":{"serverID":"ts","path":"p"}})"},
      {R"({"type":"lsp.updated","properties":{}})", R"({"type":"lsp.updated","properties":{}})"},
      {R"({"type":"server.instance.disposed","properties":{}})",
       R"({"type":"server.instance.disposed","properties":{}})"},
      {R"({"type":"global.disposed","properties":{}})",
       R"({"type":"global.disposed","properties":{}})"},
      {R"({"type":"installation.updated","properties":{"version":"1.2"}})",
       R"({"type":"installation.updated","properties":{"version":"1.2"}})"},
      {R"({"type":"installation.update-available","properties":{"version":"2"}})",
       R"({"type":"installation.update-available","properties":{"version":"2"}})"},
      {R"({"type":"installation.update-available","properties":{"installable":false,"command":"up","version":"2"}})",
       R"({"type":"installation.update-available","properties":{"version":"2","command":"up","installable":false}})"},
      {R"({"type":"installation.update-available","properties":{"installable":false,"version":"2"}})",
       R"({"type":"installation.update-available","properties":{"version":"2","installable":false}})"},
  };
  // This writer gives the form before whole numbers are turned into integers, so each number held
  // in a typed field is expected with a fraction: a count of 2 is written 2.0 and an exitCode of
  // -1 is written -1.0. Passing app::event_json here instead would make those rows fail, since it
  // writes such values as 2 and -1.
  expect_written<q::Event>(cases, app::write_event_to_value);
}

// Several types appear twice, or beside a sibling with the same fields, so that optional keys are
// seen both set and unset. The agent.thread.created row has no parentID, role, completed or error,
// and the agent.thread.error row has them all, each at its own place among the required keys. A
// field added to one of these records needs its place fixed in the expected text here.
TEST(EventPropertyValues, BackgroundWorkAgentsAndSwarms) {
  // The two session.compacted rows share out the optional numbers, so no single row shows them
  // all. In schedule.created the input has no nextRun, yet the output has it as null: that key is
  // written even when empty, unlike the optional keys that are left out. The payload of
  // swarm.message.received is free JSON and is kept as read, so b stays before a and 1 and -1 stay
  // integers, while the typed time beside it turns from 3 into 3.0.
  const Case cases[] = {
      {R"({"type":"session.compacted","properties":{"summarizerCost":0.25,"tokensAfter":10,"layer":"l","sessionID":"s"}})",
       R"({"type":"session.compacted","properties":{"sessionID":"s","layer":"l","tokensAfter":10.0,"summarizerCost":0.25}})"},
      {R"({"type":"session.compacted","properties":{"sessionID":"s","layer":"l","summarizerOutputTokens":7,"summarizerInputTokens":6,
          "durationMs":5,"tokensFreed":4,"tokensAfter":3,"tokensBefore":2}})",
       R"({"type":"session.compacted","properties":{"sessionID":"s","layer":"l","tokensBefore":2.0,"tokensAfter":3.0,"tokensFreed":4.0,"durationMs":5.0,"summarizerInputTokens":6.0,"summarizerOutputTokens":7.0}})"},
      {R"({"type":"session.compaction.failed","properties":{"consecutiveFailures":2,"error":"e","layer":"l","sessionID":"s"}})",
       R"({"type":"session.compaction.failed","properties":{"sessionID":"s","layer":"l","error":"e","consecutiveFailures":2.0}})"},
      {R"({"type":"session.budget.completed","properties":{"durationMs":9,"diminishingReturns":false,"budget":100,"turnTokens":50,
          "pct":12.5,"continuationCount":1,"sessionID":"s"}})",
       R"({"type":"session.budget.completed","properties":{"sessionID":"s","continuationCount":1.0,"pct":12.5,"turnTokens":50.0,"budget":100.0,"diminishingReturns":false,"durationMs":9.0}})"},
      {R"({"type":"task.created","properties":{"startTime":1,"status":"running","command":"make","partID":"p","messageID":"m","sessionID":"s","id":"t"}})",
       R"({"type":"task.created","properties":{"id":"t","sessionID":"s","messageID":"m","partID":"p","command":"make","status":"running","startTime":1.0}})"},
      {R"({"type":"task.updated","properties":{"id":"t","sessionID":"s","messageID":"m","partID":"p","command":"make","status":"queued",
          "error":"e","isBackground":false,"endTime":3,"startTime":1,"outputFilePath":"/o","exitCode":-1,"pid":42}})",
       R"({"type":"task.updated","properties":{"id":"t","sessionID":"s","messageID":"m","partID":"p","command":"make","status":"queued","pid":42.0,"exitCode":-1.0,"outputFilePath":"/o","startTime":1.0,"endTime":3.0,"isBackground":false,"error":"e"}})"},
      {R"({"type":"task.removed","properties":{"id":"t"}})",
       R"({"type":"task.removed","properties":{"id":"t"}})"},
      {R"({"type":"task.backgrounded","properties":{"id":"t"}})",
       R"({"type":"task.backgrounded","properties":{"id":"t"}})"},
      {R"({"type":"schedule.fired","properties":{"sessionID":"s","id":"x"}})",
       R"({"type":"schedule.fired","properties":{"id":"x","sessionID":"s"}})"},
      {R"({"type":"schedule.created","properties":{"info":{"id":"x","title":"t","prompt":"p","directory":"/","spec":{"type":"once","at":1},
          "enabled":true,"createdAt":1,"runCount":0}}})",
       R"({"type":"schedule.created","properties":{"info":{"id":"x","title":"t","prompt":"p","directory":"/","spec":{"type":"once","at":1.0},"enabled":true,"createdAt":1.0,"nextRun":null,"runCount":0.0}}})"},
      {R"({"type":"agent.thread.created","properties":{"created":1,"depth":0,"status":"pending","nickname":"n","id":"a"}})",
       R"({"type":"agent.thread.created","properties":{"id":"a","nickname":"n","status":"pending","depth":0.0,"created":1.0}})"},
      {R"({"type":"agent.thread.error","properties":{"error":"e","completed":2,"created":1,"depth":1,"status":"error","role":"r",
          "nickname":"n","parentID":"p","id":"a"}})",
       R"({"type":"agent.thread.error","properties":{"id":"a","parentID":"p","nickname":"n","role":"r","status":"error","depth":1.0,"created":1.0,"completed":2.0,"error":"e"}})"},
      {R"({"type":"agent.coordinator.enabled","properties":{"sessionID":"s"}})",
       R"({"type":"agent.coordinator.enabled","properties":{"sessionID":"s"}})"},
      {R"({"type":"agent.coordinator.dispatched","properties":{"description":"d","taskID":"t","sessionID":"s"}})",
       R"({"type":"agent.coordinator.dispatched","properties":{"sessionID":"s","taskID":"t","description":"d"}})"},
      {R"({"type":"agent.coordinator.dispatched","properties":{"description":"d","agent":"a","workerSessionID":"w","taskID":"t","sessionID":"s"}})",
       R"({"type":"agent.coordinator.dispatched","properties":{"sessionID":"s","taskID":"t","workerSessionID":"w","agent":"a","description":"d"}})"},
      {R"({"type":"agent.coordinator.dispatch_updated","properties":{"status":"stopped","taskID":"t","sessionID":"s"}})",
       R"({"type":"agent.coordinator.dispatch_updated","properties":{"sessionID":"s","taskID":"t","status":"stopped"}})"},
      {R"({"type":"agent.limit.reached","properties":{"activeThreads":4,"maxThreads":4}})",
       R"({"type":"agent.limit.reached","properties":{"maxThreads":4.0,"activeThreads":4.0}})"},
      {R"({"type":"agent.team.created","properties":{"members":["a","b"],"name":"t"}})",
       R"({"type":"agent.team.created","properties":{"name":"t","members":["a","b"]}})"},
      {R"({"type":"agent.team.deleted","properties":{"name":"t"}})",
       R"({"type":"agent.team.deleted","properties":{"name":"t"}})"},
      {R"({"type":"agent.workitem.updated","properties":{"items":[]}})",
       R"({"type":"agent.workitem.updated","properties":{"items":[]}})"},
      // The swarm message's own "type" is written inside the properties, beside the event's.
      {R"({"type":"swarm.message.received","properties":{"time":3,"payload":{"b":[1,-1],"a":null},"type":"ping","to":"y","from":"x","id":"m"}})",
       R"({"type":"swarm.message.received","properties":{"id":"m","from":"x","to":"y","type":"ping","payload":{"b":[1,-1],"a":null},"time":3.0}})"},
      {R"({"type":"swarm.mailbox.message","properties":{"id":"m","from":"x","to":"y","type":"t","time":1}})",
       R"({"type":"swarm.mailbox.message","properties":{"id":"m","from":"x","to":"y","type":"t","time":1.0}})"},
  };
  // Some inputs are broken over two lines for reading. The line breaks and indents fall between
  // JSON tokens, so they are not part of any value, and the expected text is always the compact
  // form. The expected strings must therefore stay on one line, because a break inside a raw
  // literal would become part of the text compared.
  expect_written<q::Event>(cases, app::write_event_to_value);

  // NaN cannot be written in JSON text, so this record is built by hand instead of being read like
  // the cases above. Only session_id and pct are given, and the other fields keep their defaults.
  q::EventSessionBudgetCompletedProperties budget{.session_id = "s", .pct = std::nan("")};
  // Required fields are written whatever they hold: the untouched numbers come out as 0.0 and the
  // flag as false. The NaN in pct becomes null but keeps its key between continuationCount and
  // turnTokens, so a reader finds the same seven keys whether or not the percentage is a real
  // number.
  EXPECT_EQ(
      text_of(app::write_event_session_budget_completed_properties_to_value(budget)),
      R"({"sessionID":"s","continuationCount":0.0,"pct":null,"turnTokens":0.0,"budget":0.0,"diminishingReturns":false,"durationMs":0.0})");
}

// The three types differ only in the tag, so one session body is run through each of them. A
// change to how one type writes its info would show up as a mismatch for that type alone.
TEST(EventPropertyValues, TheThreeSessionEventsShareOneForm) {
  // This text is both input and expected output, so it has to be in written form already: keys in
  // record order, no spaces, and times as 1.0 and 2.0. With a plain 1 the event would still read,
  // but the comparison would fail because the writer gives 1.0.
  const std::string session =
      R"({"id":"s","projectID":"p","directory":"/d","title":"t","version":"1","time":{"created":1.0,"updated":2.0}})";
  for (std::string_view type : {"session.created", "session.updated", "session.deleted"}) {
    // The type is made into a std::string so that the pieces around it join by string
    // concatenation. For session.created the result starts with the type key and that name, then
    // opens properties and info. The two closing braces at the end belong to properties and to the
    // event, as the session text brings its own.
    const std::string event =
        R"({"type":")" + std::string(type) + R"(","properties":{"info":)" + session + "}}";
    // The same string goes in and is expected back, so this is a full round trip. It holds only
    // while the session text above stays in the writer's own form.
    EXPECT_EQ(text_of(app::write_event_to_value(record_from<q::Event>(event))), event);
  }
  // Here the properties are read and written without the event around them, which reaches the
  // record's own writer directly instead of through the choice by event type. There is no type key
  // in this text.
  auto properties = record_from<q::EventSessionCreatedProperties>(R"({"info":)" + session + "}");
  // Only one brace is added after the session, to close the properties object. The result is the
  // same object that the event form carries under its properties key.
  EXPECT_EQ(text_of(app::write_event_session_created_properties_to_value(properties)),
            R"({"info":)" + session + "}");
}

// Both sessionID and error are optional here, so the properties may hold neither, one or both.
TEST(EventPropertyValues, SessionErrorsHoldWhatTheyCarry) {
  // An empty input gives an empty object, with no null in place of the missing keys. In the last
  // case the order is put right at two levels: sessionID moves ahead of error, and inside the
  // error name moves ahead of data.
  const Case cases[] = {
      {R"({})", R"({})"},
      {R"({"error":{"name":"UnknownError","data":{"message":"m"}}})",
       R"({"error":{"name":"UnknownError","data":{"message":"m"}}})"},
      {R"({"error":{"data":{"message":"m"},"name":"MessageAbortedError"},"sessionID":"s"})",
       R"({"sessionID":"s","error":{"name":"MessageAbortedError","data":{"message":"m"}}})"},
  };
  // The record type named here is the properties type and not q::Event, so the cases hold bare
  // properties without the type and properties wrapper. The writer passed must take that same
  // record type.
  expect_written<q::EventSessionErrorProperties>(
      cases, app::write_event_session_error_properties_to_value);
}

}  // namespace
