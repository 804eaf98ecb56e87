// Shared event records, their unions and open enumerations as JSON values: keys in declaration
// order, optional keys left out (nextRun written as null), numbers as floating point, and the
// catch-all variants and members written back exactly as read.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/src/values/enum_writers.h"
#include "app/src/values/record_writers.h"
#include "app/tests/support/values_support.h"
#include "quelvarine/src/gen/api/mcp_status.h"
#include "quelvarine/src/gen/api/project.h"
#include "quelvarine/src/gen/api/pty.h"
#include "quelvarine/src/gen/api/question.h"
#include "quelvarine/src/gen/api/scheduled_task.h"
#include "quelvarine/src/gen/api/session_status.h"
#include "quelvarine/src/gen/api/todo.h"
#include "quelvarine/src/gen/api/work_item.h"

namespace {

using namespace values_test;
namespace q = quelvarine;

TEST(SharedRecordValues, Todos) {
  // The left texts give some keys out of order, so the order on the right comes from the writer
  // and not from the input: the first row reads id first and writes it last. Lists are left out
  // when absent, not when empty: the second row keeps "blocks":[], while the first, which has no
  // lists, gets none.
  const Case cases[] = {
      {R"({"id":"t1","priority":"high","status":"pending","content":"c"})",
       R"({"content":"c","status":"pending","priority":"high","id":"t1"})"},
      {R"({"content":"c","activeForm":"Doing c","status":"s","priority":"p","id":"t","blocks":[],"blocked_by":["a","b"]})",
       R"({"content":"c","activeForm":"Doing c","status":"s","priority":"p","id":"t","blocks":[],"blocked_by":["a","b"]})"},
  };
  expect_written<q::Todo>(cases, app::write_todo_to_value);
}

TEST(SharedRecordValues, QuestionsAndPermissionRequests) {
  // Reordering reaches into nested records: in the second row an option read as description, label
  // comes out as label, description, and the tool's two ids swap as well. Presence decides whether
  // an optional key is written, not its value, so "multiple":false stays, as does the empty
  // description. The line break inside the raw string is plain JSON whitespace.
  const Case questions[] = {
      {R"({"id":"q","sessionID":"s","questions":[]})",
       R"({"id":"q","sessionID":"s","questions":[]})"},
      {R"({"tool":{"callID":"c","messageID":"m"},"questions":[{"question":"Which?","header":"H","multiple":false,
          "options":[{"description":"","label":"A"}]}],"sessionID":"s","id":"q"})",
       R"({"id":"q","sessionID":"s","questions":[{"question":"Which?","header":"H","options":[{"label":"A","description":""}],"multiple":false}],"tool":{"messageID":"m","callID":"c"}})"},
  };
  expect_written<q::QuestionRequest>(questions, app::write_question_request_to_value);
  // A question by itself, with multiple absent and then true. Together with the false in the
  // nested question above, this covers the three states of an optional boolean, so a writer that
  // tested the value instead of its presence would fail.
  const Case infos[] = {
      {R"({"question":"Q","header":"H","options":[]})",
       R"({"question":"Q","header":"H","options":[]})"},
      {R"({"question":"Q","header":"H","options":[],"multiple":true})",
       R"({"question":"Q","header":"H","options":[],"multiple":true})"},
  };
  expect_written<q::QuestionInfo>(infos, app::write_question_info_to_value);

  // An empty metadata object and empty lists are written as they are, since these keys are not
  // optional. A null inside metadata is data and stays, unlike an optional key of the record,
  // which is dropped when absent.
  const Case permissions[] = {
      {R"({"id":"p","sessionID":"s","permission":"edit","patterns":[],"metadata":{},"always":[]})",
       R"({"id":"p","sessionID":"s","permission":"edit","patterns":[],"metadata":{},"always":[]})"},
      // Metadata keeps its order and its values whole, integers staying integers.
      {R"({"id":"p","sessionID":"s","permission":"bash","patterns":["ls *"],"always":["ls"],
          "metadata":{"z":1,"a":{"n":[1.5,-2,"x"]},"m":null},"tool":{"messageID":"m","callID":"c"}})",
       R"({"id":"p","sessionID":"s","permission":"bash","patterns":["ls *"],"metadata":{"z":1,"a":{"n":[1.5,-2,"x"]},"m":null},"always":["ls"],"tool":{"messageID":"m","callID":"c"}})"},
  };
  expect_written<q::PermissionRequest>(permissions, app::write_permission_request_to_value);
}

TEST(SharedRecordValues, ProjectsAndTheirIcons) {
  // The three rows tell apart a project without an icon, which gets no icon key, one whose icon
  // has no members, which gets "icon":{}, and one whose icon is filled. Times go through floating
  // point, so 1 is written as 1.0.
  const Case cases[] = {
      {R"({"id":"p","worktree":"/w","time":{"created":1,"updated":2},"sandboxes":[]})",
       R"({"id":"p","worktree":"/w","time":{"created":1.0,"updated":2.0},"sandboxes":[]})"},
      {R"({"approvedExternalIncludes":["/x"],"sandboxes":["/s"],"time":{"initialized":3,"updated":2,"created":1},
          "icon":{},"name":"n","vcs":"git","worktree":"/w","id":"p"})",
       R"({"id":"p","worktree":"/w","vcs":"git","name":"n","icon":{},"time":{"created":1.0,"updated":2.0,"initialized":3.0},"sandboxes":["/s"],"approvedExternalIncludes":["/x"]})"},
      {R"({"id":"p","worktree":"/w","icon":{"color":"red","url":"u"},"time":{"created":1,"updated":2},"sandboxes":[]})",
       R"({"id":"p","worktree":"/w","icon":{"url":"u","color":"red"},"time":{"created":1.0,"updated":2.0},"sandboxes":[]})"},
  };
  expect_written<q::Project>(cases, app::write_project_to_value);
  // Called by itself with no icon, the writer gives null, whereas a project without one has no
  // icon key at all, as the first row above shows. An icon that is there but empty must stay
  // distinct from both.
  EXPECT_EQ(text_of(app::write_project_icon_to_value(std::nullopt)), "null");
  EXPECT_EQ(text_of(app::write_project_icon_to_value(q::ProjectIcon{})), "{}");
  // The initializer leaves out initialized, so the key is missing from the text instead of being
  // null or zero.
  EXPECT_EQ(text_of(app::write_project_time_to_value(q::ProjectTime{.created = 5, .updated = 0.5})),
            R"({"created":5.0,"updated":0.5})");
}

TEST(SharedRecordValues, TerminalsWorkItemsAndScheduledTasks) {
  // The pid is held as floating point like the other numbers of these records, so 42 is written as
  // 42.0.
  const Case ptys[] = {
      {R"({"id":"t","title":"sh","command":"bash","args":["-l"],"cwd":"/","status":"running","pid":42})",
       R"({"id":"t","title":"sh","command":"bash","args":["-l"],"cwd":"/","status":"running","pid":42.0})"},
      {R"({"pid":1,"status":"sleeping","cwd":"/","args":[],"command":"c","title":"t","id":"x"})",
       R"({"id":"x","title":"t","command":"c","args":[],"cwd":"/","status":"sleeping","pid":1.0})"},
  };
  expect_written<q::Pty>(ptys, app::write_pty_to_value);

  // The second row shows both treatments of a number side by side: the 1 inside metadata is kept
  // as read, while created, a field of the record, turns from 1 into 1.0. Key spellings are mixed,
  // activeForm beside blocked_by, and must stay so.
  const Case items[] = {
      {R"({"id":"w","subject":"s","description":"d","status":"in_progress","blocks":[],"blocked_by":[],"created":1,"updated":2})",
       R"({"id":"w","subject":"s","description":"d","status":"in_progress","blocks":[],"blocked_by":[],"created":1.0,"updated":2.0})"},
      {R"({"id":"w","subject":"s","description":"d","activeForm":"a","status":"odd","owner":"o","blocks":["x"],
          "blocked_by":["y"],"metadata":{"k":[1]},"created":1,"updated":2})",
       R"({"id":"w","subject":"s","description":"d","activeForm":"a","status":"odd","owner":"o","blocks":["x"],"blocked_by":["y"],"metadata":{"k":[1]},"created":1.0,"updated":2.0})"},
  };
  expect_written<q::Workitem>(items, app::write_workitem_to_value);

  // The spec is a union inside the record and follows the same rule as when written alone: the
  // cron row reads expr before type and writes type first. A count of zero is a value, so runCount
  // comes out as 0.0.
  const Case tasks[] = {
      // No runs yet: no lastRun, but nextRun as null.
      {R"({"id":"s","title":"t","prompt":"p","directory":"/d","spec":{"type":"every","ms":60000},"enabled":true,
          "createdAt":1,"runCount":0})",
       R"({"id":"s","title":"t","prompt":"p","directory":"/d","spec":{"type":"every","ms":60000.0},"enabled":true,"createdAt":1.0,"nextRun":null,"runCount":0.0})"},
      {R"({"lastError":"e","runCount":2,"nextRun":9,"lastRun":8,"createdAt":1,"enabled":false,"spec":{"expr":"* * * * *","type":"cron"},
          "agent":"a","directory":"/d","prompt":"p","title":"t","id":"s"})",
       R"({"id":"s","title":"t","prompt":"p","directory":"/d","agent":"a","spec":{"type":"cron","expr":"* * * * *"},"enabled":false,"createdAt":1.0,"lastRun":8.0,"nextRun":9.0,"runCount":2.0,"lastError":"e"})"},
  };
  expect_written<q::ScheduledTask>(tasks, app::write_scheduled_task_to_value);
}

TEST(SharedRecordValues, UnionsWriteTheirTagFirstAndKeepWhatTheyCouldNotRead) {
  // The form of the numbers shows which path a value took. A retry is read into fields, so attempt
  // 2 becomes 2.0; the unknown type "sleeping" is held whole, so since stays 3 and z keeps b
  // before a.
  const Case statuses[] = {
      {R"({"type":"idle"})", R"({"type":"idle"})"},
      {R"({"type":"busy"})", R"({"type":"busy"})"},
      {R"({"next":5,"message":"","attempt":2,"type":"retry"})",
       R"({"type":"retry","attempt":2.0,"message":"","next":5.0})"},
      {R"({"type":"sleeping","since":3,"z":{"b":1,"a":2}})",
       R"({"type":"sleeping","since":3,"z":{"b":1,"a":2}})"},
  };
  expect_written<q::SessionStatus>(statuses, app::write_session_status_to_value);

  // The catch-all takes more than objects with an unknown type: the bare string "daily" has no tag
  // to look at and still comes back unchanged.
  const Case specs[] = {
      {R"({"at":7,"type":"once"})", R"({"type":"once","at":7.0})"},
      {R"({"type":"every","ms":0.5})", R"({"type":"every","ms":0.5})"},
      {R"({"type":"yearly","day":-1})", R"({"type":"yearly","day":-1})"},
      {R"("daily")", R"("daily")"},
  };
  expect_written<q::ScheduledTaskSpec>(specs, app::write_scheduled_task_spec_to_value);

  // This union is told apart by status, not type. The empty error of a failed server is still
  // written, and the array in the last row, which has no status, is kept as it is.
  const Case mcp[] = {
      {R"({"status":"connected"})", R"({"status":"connected"})"},
      {R"({"status":"disabled"})", R"({"status":"disabled"})"},
      {R"({"status":"needs_auth"})", R"({"status":"needs_auth"})"},
      {R"({"status":"needs_approval"})", R"({"status":"needs_approval"})"},
      {R"({"error":"","status":"failed"})", R"({"status":"failed","error":""})"},
      {R"({"error":"e","status":"needs_client_registration"})",
       R"({"status":"needs_client_registration","error":"e"})"},
      {R"({"status":"pending","attempt":1})", R"({"status":"pending","attempt":1.0})"},
      {R"({"status":"asleep","n":1})", R"({"status":"asleep","n":1})"},
      {R"([1,"two"])", R"([1,"two"])"},
  };
  expect_written<q::McpServerStatus>(mcp, app::write_mcp_server_status_to_value);
}

// JSON has no spelling for NaN or infinity, so such values cannot come from case texts; they are
// put into the records in code.
TEST(SharedRecordValues, NumbersThatAreNotFiniteAreNull) {
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(
      text_of(app::write_mcp_server_status_to_value(q::McpServerStatus{q::McpStatusPending{nan}})),
      R"({"status":"pending","attempt":null})");
  // Both signs of infinity are covered. The keys stay, with null in place of the number, because
  // attempt and next belong to each retry.
  EXPECT_EQ(text_of(app::write_session_status_to_value(
                q::SessionStatus{q::SessionStatusRetry{inf, "m", -inf}})),
            R"({"type":"retry","attempt":null,"message":"m","next":null})");
  // Reading a complete task fills the required fields, so the two assignments below are the
  // difference under test.
  q::ScheduledTask task = record_from<q::ScheduledTask>(
      R"({"id":"s","title":"t","prompt":"p","directory":"/d","spec":{"type":"once","at":1},"enabled":true,"createdAt":1,"runCount":0})");
  // A NaN here gives the same text as a task with no next run: "nextRun":null.
  task.next_run = nan;
  // A finite number passes unchanged even when negative and fractional; being set, it also makes
  // the lastRun key appear.
  task.last_run = -0.5;
  EXPECT_EQ(
      text_of(app::write_scheduled_task_to_value(task)),
      R"({"id":"s","title":"t","prompt":"p","directory":"/d","spec":{"type":"once","at":1.0},"enabled":true,"createdAt":1.0,"lastRun":-0.5,"nextRun":null,"runCount":0.0})");
}

TEST(SharedRecordValues, OpenEnumerationsAreTheirWordOrTheTextHeld) {
  // The word written is the one used in JSON, in_progress, not the C++ enumerator's name.
  EXPECT_EQ(json::write(app::write_workitem_status_to_value(
                q::WorkitemStatus(q::WorkitemStatusKnown::InProgress))),
            R"("in_progress")");
  // The capital and the trailing space must survive: held text is neither trimmed nor changed in
  // case.
  EXPECT_EQ(json::write(app::write_pty_status_to_value(q::PtyStatus::other("Stopped "))),
            R"("Stopped ")");
  EXPECT_EQ(json::write(app::write_event_session_prompt_suggestion_properties_variant_to_value(
                q::EventSessionPromptSuggestionPropertiesVariant(
                    q::EventSessionPromptSuggestionPropertiesVariantKnown::UserIntent))),
            R"("user_intent")");
  // Empty held text is still a string, written as "" and not as null.
  EXPECT_EQ(json::write(app::write_event_task_created_properties_status_to_value(
                q::EventTaskCreatedPropertiesStatus::other(""))),
            R"("")");
  // Whatever is read is written back: every word of the table, and texts that are none of them.
  for (std::string_view word : {"\"pending\"", "\"shutdown\"", "\"Running\"", "\"x y\""}) {
    // The words carry their own quotes because they are read as JSON text, so the same view serves
    // as both input and expected output.
    auto status = record_from<q::EventAgentThreadCreatedPropertiesStatus>(word);
    EXPECT_EQ(json::write(app::write_event_agent_thread_created_properties_status_to_value(status)),
              word);
  }
}

}  // namespace
