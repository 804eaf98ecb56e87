// Question requests, their questions and options read from text and values in both forms, and
// written back as values with an absent `multiple` left out.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "json/src/json.h"
#include "quelvarine/src/gen/api/question.h"
#include "quelvarine/tests/support/record_outcome.h"

namespace quelvarine {
namespace {

using namespace test_support;

// Checks that a question request gives the same record whether it arrives as keyed objects,
// positional arrays or a mix of both, and that bad input gives a fixed message. Small helpers
// build JSON text around one minimal request, and tables pair these texts with the normalised
// output or the expected error. Reading from text reports where the reader stopped, while reading
// from values reports the message alone. The last test goes the other way: it starts from C++
// records, writes them and reads them back.
const std::string kEmpty = R"({"id":"q1","sessionID":"s","questions":[]})";
// `extra` goes in just before the closing brace, so it has to bring its own leading comma:
// `,"tool":null` turns the ending `[]}` into `[],"tool":null}`.
std::string request(std::string_view extra) {
  return kEmpty.substr(0, kEmpty.size() - 1) + std::string(extra) + "}";
}
// The question is pasted in as raw JSON, so passing `5` gives `"questions":[5]`, which lets a
// table put a value of the wrong type in the list.
std::string with_question(std::string_view question) {
  return R"({"id":"q1","sessionID":"s","questions":[)" + std::string(question) + "]}";
}

TEST(RecordQuestion, RequestsFromText) {
  // A null optional field reads as absent, and unknown keys such as `time` or `x` are skipped
  // whatever they hold. An array may stop before a trailing optional field, so `["q1","s",[]]`
  // equals the keyed form without `tool`. `multiple` keeps three states: null ends up left out,
  // while true and false are both written.
  const Case reads[] = {
      {kEmpty, kEmpty},
      {request(R"(,"tool":null,"time":{"created":[1]})"), kEmpty},
      {request(R"(,"tool":{"callID":"c","messageID":"m"})"),
       request(R"(,"tool":{"messageID":"m","callID":"c"})")},
      {R"(["q1","s",[]])", kEmpty},
      {R"(["q1","s",[],["m","c"]])", request(R"(,"tool":{"messageID":"m","callID":"c"})")},
      {with_question(R"(["Which?","Pick",[],true])"),
       with_question(R"({"question":"Which?","header":"Pick","options":[],"multiple":true})")},
      {with_question(
           R"(["Which?","Pick",[["a","first"],{"description":"second","label":"b","x":1}]])"),
       with_question(
           R"({"question":"Which?","header":"Pick","options":[{"label":"a","description":"first"},)"
           R"({"label":"b","description":"second"}]})")},
      {with_question(R"({"question":"Which?","header":"Pick","options":[],"multiple":null})"),
       with_question(R"({"question":"Which?","header":"Pick","options":[]})")},
      {with_question(R"({"question":"Which?","header":"Pick","options":[],"multiple":false})"),
       with_question(R"({"question":"Which?","header":"Pick","options":[],"multiple":false})")},
  };
  for (const Case& c : reads) EXPECT_EQ(from_text<QuestionRequest>(c.text), c.expected) << c.text;

  // The third member is a piece of the input that ends where the reader stops; `null,"tool"` ends
  // at the closing quote of the second key. A repeated key fails even when both values are null.
  // When several required keys are missing, the first in declaration order is named:
  // `{"sessionID":"s"}` lacks `id` and `questions` and reports `id`.
  const Failure failures[] = {
      {request(R"(,"tool":null,"tool":null)"), "duplicate field `tool`", R"(null,"tool")"},
      {R"({"id":"q1","sessionId":"s","questions":[]})", "missing field `sessionID`", "}"},
      {R"({"id":"q1","sessionID":"s"})", "missing field `questions`", "}"},
      {R"({"sessionID":"s"})", "missing field `id`", "}"},
      {R"({"id":null,"sessionID":"s","questions":[]})", "invalid type: null, expected a string",
       "null"},
      {R"({"id":"q1","sessionID":"s","questions":null})", "invalid type: null, expected a sequence",
       "null"},
      {R"(["q1","s"])", "invalid length 2, expected struct QuestionRequest with 4 elements", "]"},
      {R"(["q1","s",[],null,5])", "trailing characters", "null,5"},
      {with_question("5"), "invalid type: integer `5`, expected struct QuestionInfo", "[5"},
      {with_question(R"(["Which?","Pick",["a"]])"),
       "invalid type: string \"a\", expected struct QuestionOption", R"("a")"},
      {with_question(R"(["Which?","Pick",[["a"]]])"),
       "invalid length 1, expected struct QuestionOption with 2 elements", R"(["a"])"},
      {with_question(R"(["Which?","Pick",[[]]])"),
       "invalid length 0, expected struct QuestionOption with 2 elements", "[]"},
      {with_question(R"(["Which?","Pick",[{"label":"a"}]])"), "missing field `description`",
       R"("a"})"},
      {with_question(R"(["Which?","Pick",null])"), "invalid type: null, expected a sequence",
       "null"},
      {with_question(R"(["Which?","Pick",[],"yes"])"),
       "invalid type: string \"yes\", expected a boolean", R"("yes")"},
      {"\"q\"", "invalid type: string \"q\", expected struct QuestionRequest", "\"q\""},
  };
  for (const Failure& f : failures)
    EXPECT_EQ(from_text<QuestionRequest>(f.text), f.expected()) << f.text;
}

TEST(RecordQuestion, RequestsFromValues) {
  // The array is already parsed here, so its full length is known and a surplus element is
  // reported as `invalid length 5`, where reading the same array from text says `trailing
  // characters`.
  const Case cases[] = {
      {R"(["q1","s",[["Which?","Pick",[["a","b"]]]]])",
       with_question(
           R"({"question":"Which?","header":"Pick","options":[{"label":"a","description":"b"}]})")},
      {R"(["q1","s",[],null,5])", "error: invalid length 5, expected fewer elements in array"},
      {with_question("5"), "error: invalid type: integer `5`, expected struct QuestionInfo"},
      {with_question(R"({"question":"Which?","header":"Pick","options":[],"multiple":"yes"})"),
       "error: invalid type: string \"yes\", expected a boolean"},
      {"5", "error: invalid type: integer `5`, expected struct QuestionRequest"},
  };
  for (const Case& c : cases) EXPECT_EQ(from_value<QuestionRequest>(c.text), c.expected) << c.text;
}

TEST(RecordQuestion, WrittenAsValues) {
  QuestionInfo info{"Which?", "Pick", {{"a", "first"}}, std::nullopt};
  EXPECT_EQ(
      json::write(records::write_value(info)),
      R"({"question":"Which?","header":"Pick","options":[{"label":"a","description":"first"}]})");
  // False has to survive as a written key, since leaving it out would make it the same as never
  // set.
  info.multiple = false;
  EXPECT_EQ(
      json::write(records::write_value(info)),
      R"({"question":"Which?","header":"Pick","options":[{"label":"a","description":"first"}],"multiple":false})");
  // The first request has no tool and the second no questions: the empty optional drops its key,
  // but the empty list is still written as `[]`.
  std::vector<QuestionRequest> pending{{"q1", "s", {info}, std::nullopt},
                                       {"q2", "s", {}, PermissionRequestTool{"m", "c"}}};
  json::Value v = records::write_value(pending);
  EXPECT_EQ(
      json::write(v),
      R"([{"id":"q1","sessionID":"s","questions":[{"question":"Which?","header":"Pick","options":)"
      R"([{"label":"a","description":"first"}],"multiple":false}]},)"
      R"({"id":"q2","sessionID":"s","questions":[],"tool":{"messageID":"m","callID":"c"}}])");
  // Full equality shows that the round trip keeps an absent `tool` apart from a present one.
  EXPECT_EQ(*records::read_value<std::vector<QuestionRequest>>(v), pending);
}

}  // namespace
}  // namespace quelvarine
