// Permission requests, questions and todo lists read out of event JSON values: defaults only for
// keys not given, the first wrong value failing the whole record with its message.
#include <gtest/gtest.h>

#include "app/src/values/record_readers.h"
#include "app/tests/support/values_support.h"
#include "json/src/json.h"

namespace {

namespace blocking = quelvarine::blocking;

using namespace values_test;

// Covers the defaults, a full request, an absent tool and the positional form, then the failures.
// The bare request is kept because the positional result is compared with it later.
TEST(RequestRecordReaders, PermissionRequests) {
  auto bare = app::read_permission_request_value(value_of(R"({"id":"p1","sessionID":"s1"})"));
  ASSERT_TRUE(bare.has_value());
  EXPECT_EQ(*bare, (blocking::PermissionRequest{.id = "p1", .session_id = "s1"}));

  // `time` and `sessionId` are keys the reader does not take. The second differs from `sessionID`
  // just in case, so its value must not replace the session id.
  auto full = app::read_permission_request_value(value_of(
      R"({"id":"p","sessionID":"s","permission":"exit_plan_mode","patterns":["a"],"metadata":{"plan":"P","n":2},
          "always":["b"],"tool":"x","time":{"created":1},"sessionId":"ignored"})"));
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(full->permission, "exit_plan_mode");
  EXPECT_EQ(full->patterns, std::vector<std::string>{"a"});
  EXPECT_EQ(full->always, std::vector<std::string>{"b"});
  // Guards the two indexed reads below. Entries keep the order of the input, so `plan` is first,
  // and each value stays JSON: 2 is written back as `2`.
  ASSERT_EQ(full->metadata.size(), 2u);
  EXPECT_EQ(full->metadata.entries[0].first, "plan");
  EXPECT_EQ(json::write(full->metadata.entries[1].second), "2");
  ASSERT_TRUE(full->tool.has_value());
  // The tool is held as a JSON value of whatever shape was given, here a string, so it is compared
  // through its written text.
  EXPECT_EQ(json::write(*full->tool), R"("x")");

  // Null means no tool, not a held JSON null.
  auto no_tool =
      app::read_permission_request_value(value_of(R"({"id":"p","sessionID":"s","tool":null})"));
  ASSERT_TRUE(no_tool.has_value());
  EXPECT_FALSE(no_tool->tool.has_value());

  // The id and session id come first and are the two required fields, so an array of two is a
  // complete request, equal to the bare object.
  auto positional = app::read_permission_request_value(value_of(R"(["p1","s1"])"));
  ASSERT_TRUE(positional.has_value());
  EXPECT_EQ(*positional, *bare);

  // The id and the session id have no default, and `sessionId` does not stand in for `sessionID`.
  // The array form is bounded on both sides: one element is too few because the second is
  // required, and an eighth is refused because the record has seven fields. The null in seventh
  // place is the tool, which accepts it, so the extra element is what fails.
  const Failure failures[] = {
      {R"({"id":"p","sessionID":"s","patterns":null})", "invalid type: null, expected a sequence"},
      {R"({"id":"p","sessionID":"s","metadata":null})", "invalid type: null, expected a map"},
      {R"({"id":"p","sessionID":"s","metadata":[]})", "invalid type: sequence, expected a map"},
      {R"({"id":"p","sessionID":"s","permission":null})", "invalid type: null, expected a string"},
      {R"({"id":"p"})", "missing field `sessionID`"},
      {R"({"id":"p","sessionId":"s"})", "missing field `sessionID`"},
      // A wrong value met on the way comes before a missing field.
      {R"({"patterns":[1]})", "invalid type: integer `1`, expected a string"},
      {R"(["p1"])", "invalid length 1, expected struct PermissionRequest with 7 elements"},
      {R"([])", "invalid length 0, expected struct PermissionRequest with 7 elements"},
      {R"(["p","s","x",[],{},[],null,8])", "invalid length 8, expected fewer elements in array"},
      {R"("p")", R"(invalid type: string "p", expected struct PermissionRequest)"},
      {R"(null)", "invalid type: null, expected struct PermissionRequest"},
  };
  for (const auto& f : failures)
    EXPECT_EQ(failure_of(app::read_permission_request_value, f.text), f.message) << f.text;
}

TEST(RequestRecordReaders, Questions) {
  auto bare = app::read_question_request_value(value_of(R"({"id":"q","sessionID":"s"})"));
  ASSERT_TRUE(bare.has_value());
  EXPECT_TRUE(bare->questions.empty());

  // The first option has no description and the question has no header or `multiple`, so the
  // checks below expect empty text and false for them.
  auto read = app::read_question_request_value(value_of(
      R"({"id":"q","sessionID":"s","questions":[{"question":"Q?","options":[{"label":"A"},{"label":"B","description":"b"}]}],
          "tool":{"messageID":"m","callID":"c"}})"));
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read->questions.size(), 1u);
  const auto& q = read->questions[0];
  EXPECT_EQ(q.question, "Q?");
  EXPECT_EQ(q.header, "");
  EXPECT_FALSE(q.multiple);
  // The options keep their order, and the missing description of the first is an empty string.
  EXPECT_EQ(q.options, (std::vector<blocking::QuestionOption>{{"A", ""}, {"B", "b"}}));
  EXPECT_EQ(json::write(*read->tool), R"({"messageID":"m","callID":"c"})");

  // A failure deep inside a question fails the whole request. Its message is the inner one alone,
  // with no path to the question or option it came from.
  const Failure failures[] = {
      {R"({"id":"q","sessionID":"s","questions":[{"question":"Q","multiple":null}]})",
       "invalid type: null, expected a boolean"},
      {R"({"id":"q","sessionID":"s","questions":[{"question":"Q","options":[{"description":"d"}]}]})",
       "missing field `label`"},
      {R"({"id":"q","sessionID":"s","questions":[7]})",
       "invalid type: integer `7`, expected struct QuestionInfo"},
      {R"(null)", "invalid type: null, expected struct QuestionRequest"},
  };
  for (const auto& f : failures)
    EXPECT_EQ(failure_of(app::read_question_request_value, f.text), f.message) << f.text;
}

TEST(RequestRecordReaders, TodoLists) {
  // `id` and `priority` may be left out and become empty strings. `activeForm` and `blocked_by`
  // are not part of the record and are passed over.
  auto read = app::read_todo_list_value(value_of(
      R"([{"content":"a","status":"pending"},{"id":"2","content":"b","status":"done","priority":"low","activeForm":"B","blocked_by":["1"]}])"));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read,
            (std::vector<blocking::Todo>{{"", "a", "pending", ""}, {"2", "b", "done", "low"}}));
  // An empty list is a successful read holding no items, which is distinct from the failure that
  // null gives.
  EXPECT_EQ(app::read_todo_list_value(value_of("[]")).value(), std::vector<blocking::Todo>{});

  // One bad item fails the whole list, unlike the message list reader, which drops what it cannot
  // read. Positional items follow the order id, content, status, priority, so `["1","c"]` runs out
  // at the status and reports length 2.
  const Failure failures[] = {
      {R"([{"content":"a","status":"s"},{"content":"b"}])", "missing field `status`"},
      {R"({"content":"a","status":"s"})", "invalid type: map, expected a sequence"},
      {R"(null)", "invalid type: null, expected a sequence"},
      // An empty array gives the id its default, so the first field missing is `content`.
      {R"([[]])", "invalid length 1, expected struct Todo with 4 elements"},
      {R"([["1","c"]])", "invalid length 2, expected struct Todo with 4 elements"},
  };
  for (const auto& f : failures)
    EXPECT_EQ(failure_of(app::read_todo_list_value, f.text), f.message) << f.text;
}

}  // namespace
