// The properties of each event type as the event thread hands them on: every row's keys in
// order, optional keys only when held (false included), nested records, lists and maps whole.
#include <gtest/gtest.h>

#include "app/src/values/record_writers.h"
#include "app/tests/support/values_support.h"
#include "quelvarine/src/gen/api/event.h"

namespace {

using namespace values_test;
namespace q = quelvarine;

// Each case is an event; its properties are written in the order of their record, whatever the
// order of the text.
TEST(EventPropertyValues, EveryRowInItsOrder) {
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
  expect_written<q::Event>(cases, app::write_event_to_value);
}

TEST(EventPropertyValues, TheThreeSessionEventsShareOneForm) {
  const std::string session =
      R"({"id":"s","projectID":"p","directory":"/d","title":"t","version":"1","time":{"created":1.0,"updated":2.0}})";
  for (std::string_view type : {"session.created", "session.updated", "session.deleted"}) {
    const std::string event =
        R"({"type":")" + std::string(type) + R"(","properties":{"info":)" + session + "}}";
    EXPECT_EQ(text_of(app::write_event_to_value(record_from<q::Event>(event))), event);
  }
  auto properties = record_from<q::EventSessionCreatedProperties>(R"({"info":)" + session + "}");
  EXPECT_EQ(text_of(app::write_event_session_created_properties_to_value(properties)),
            R"({"info":)" + session + "}");
}

TEST(EventPropertyValues, SessionErrorsHoldWhatTheyCarry) {
  const Case cases[] = {
      {R"({})", R"({})"},
      {R"({"error":{"name":"UnknownError","data":{"message":"m"}}})",
       R"({"error":{"name":"UnknownError","data":{"message":"m"}}})"},
      {R"({"error":{"data":{"message":"m"},"name":"MessageAbortedError"},"sessionID":"s"})",
       R"({"sessionID":"s","error":{"name":"MessageAbortedError","data":{"message":"m"}}})"},
  };
  expect_written<q::EventSessionErrorProperties>(
      cases, app::write_event_session_error_properties_to_value);
}

}  // namespace
