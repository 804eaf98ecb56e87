// Messages of a session: the person's message with its time, summary, model and output format,
// the message union chosen by "role", a message with its parts and the command's answer, and the
// file differences a summary carries.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "json/src/json.h"
#include "quelvarine/src/gen/api/message.h"
#include "quelvarine/tests/support/record_outcome.h"

namespace quelvarine {
namespace {

using namespace test_support;

// Checks the session messages from the inside out: the user's message, the union that picks a
// message by role, the message with its parts, and the file differences. The user and assistant
// texts below are the shared inputs, and the helpers add keys to the user's text or replace its
// time. Plain records report the first misfit as an error, while the unions keep the JSON they
// cannot read. Tests that depend on the held alternative assert it before they take it out.
constexpr std::string_view kUser =
    R"({"role":"user","id":"u","sessionID":"s","time":{"created":1700000000000},"agent":"build","model":{"providerID":"p","modelID":"m"}})";
// The record leaves out the role, which only the union writes. The creation time is a floating
// point number, so it gains .0, and even at this size it is written without an exponent.
constexpr std::string_view kUserWritten =
    R"({"id":"u","sessionID":"s","time":{"created":1700000000000.0},"agent":"build","model":{"providerID":"p","modelID":"m"}})";

// The user message with more keys at its end, and its written form likewise.
std::string user_with(std::string_view keys) {
  // The keys are put before the closing brace and must begin with a comma. A key that kUser
  // already has ends up twice in the text.
  std::string s(kUser);
  return s.insert(s.size() - 1, keys);
}
std::string written_with(std::string_view keys) {
  // This only matches fields that the writer places after model. A summary is written between time
  // and agent, so its row spells out the whole text.
  std::string s(kUserWritten);
  return s.insert(s.size() - 1, keys);
}
std::string user_time(std::string_view time) {
  // The time is pasted in as raw JSON, so a row can give it any shape. The model is given by
  // position, which checks that form along the way.
  return R"({"id":"u","sessionID":"s","agent":"a","model":["p","m"],"time":)" + std::string(time) +
         "}";
}

constexpr std::string_view kAssistant =
    R"({"role":"assistant","id":"a","sessionID":"s","time":{"created":1},"parentID":"u","modelID":"m","providerID":"p",)"
    R"("mode":"build","agent":"build","path":{"cwd":"/w","root":"/w"},"cost":0,"tokens":{"input":1,"output":2,"reasoning":0,"cache":{"read":0,"write":0}}})";

TEST(RecordMessage, UserMessage) {
  // The array form begins with id, sessionID, time, summary, agent, model. Three elements report
  // length 4 because the missing summary is passed over and agent is not. In the row that adds
  // "model":null to kUser, the later of the two keys wins when a value is parsed, so the null is
  // what fails. The summary has two optional positions before diffs, hence length 2 for
  // [null,null]. A format's type is not checked: "other" is read and written back as
  // "json_schema".
  const ReadCase cases[] = {
      {&from_value<UserMessage>, std::string(kUser), std::string(kUserWritten)},
      {&from_value<UserMessage>, R"(["u","s",[1700000000000],null,"build",["p","m"]])",
       std::string(kUserWritten)},
      {&from_value<UserMessage>, R"({"id":"u","sessionID":"s","time":{"created":1}})",
       "error: missing field `agent`"},
      {&from_value<UserMessage>, user_with(R"(,"model":null)"),
       "error: invalid type: null, expected struct ModelRef"},
      {&from_value<UserMessage>, user_with(R"(,"summary":null,"format":null,"system":null)"),
       std::string(kUserWritten)},
      {&from_value<UserMessage>, user_time("[1700000000000]"),
       R"({"id":"u","sessionID":"s","time":{"created":1700000000000.0},"agent":"a","model":{"providerID":"p","modelID":"m"}})"},
      {&from_value<UserMessage>, user_time("[]"),
       "error: invalid length 0, expected struct UserMessageTime with 1 element"},
      {&from_value<UserMessage>, user_time("[1,2]"),
       "error: invalid length 2, expected fewer elements in array"},
      {&from_value<UserMessage>, user_time("{}"), "error: missing field `created`"},
      {&from_value<UserMessage>, user_time("null"),
       "error: invalid type: null, expected struct UserMessageTime"},
      {&from_value<UserMessage>, R"(["u","s",[1]])",
       "error: invalid length 4, expected struct UserMessage with 14 elements"},
      {&from_value<UserMessage>, R"(["u","s",[1],null])",
       "error: invalid length 4, expected struct UserMessage with 14 elements"},
      {&from_value<UserMessage>, R"(["u","s",[1],null,"a"])",
       "error: invalid length 5, expected struct UserMessage with 14 elements"},
      {&from_value<UserMessage>,
       R"(["u","s",[1],null,"a",["p","m"],null,null,null,null,null,null,null,null,null])",
       "error: invalid length 15, expected fewer elements in array"},
      {&from_value<UserMessage>, user_with(R"(,"tools":{"bash":true,"edit":false})"),
       written_with(R"(,"tools":{"bash":true,"edit":false})")},
      {&from_value<UserMessage>, user_with(R"(,"tools":{"bash":1})"),
       "error: invalid type: integer `1`, expected a boolean"},
      {&from_value<UserMessage>, user_with(R"(,"tools":[])"),
       "error: invalid type: sequence, expected a map"},
      {&from_value<UserMessage>, user_with(R"(,"maxSteps":2.0)"),
       "error: invalid type: floating point `2.0`, expected i64"},
      {&from_value<UserMessage>,
       user_with(R"(,"fallbackModel":"p/m","maxBudgetUsd":2,"maxSteps":-3)"),
       written_with(R"(,"maxSteps":-3,"maxBudgetUsd":2.0,"fallbackModel":"p/m")")},
      {&from_value<UserMessage>, user_with(R"(,"summary":{"diffs":[]})"),
       R"({"id":"u","sessionID":"s","time":{"created":1700000000000.0},"summary":{"diffs":[]},"agent":"build","model":{"providerID":"p","modelID":"m"}})"},
      {&from_value<UserMessage>, user_with(R"(,"summary":{})"), "error: missing field `diffs`"},
      {&from_value<UserMessage>, user_with(R"(,"summary":[null,null])"),
       "error: invalid length 2, expected struct UserMessageSummary with 3 elements"},
      {&from_value<UserMessage>, user_with(R"(,"summary":{"diffs":null})"),
       "error: invalid type: null, expected a sequence"},
      {&from_value<UserMessage>, user_with(R"(,"format":{"schema":{}})"),
       written_with(R"(,"format":{"type":"json_schema","schema":{}})")},
      {&from_value<UserMessage>, user_with(R"(,"format":[{}])"),
       written_with(R"(,"format":{"type":"json_schema","schema":{}})")},
      {&from_value<UserMessage>,
       user_with(R"(,"format":{"type":"other","schema":{"a":1},"name":"n","retries":-1})"),
       written_with(
           R"(,"format":{"type":"json_schema","schema":{"a":1},"name":"n","retries":-1})")},
      {&from_value<UserMessage>, user_with(R"(,"format":{"schema":null})"),
       "error: invalid type: null, expected a map"},
      {&from_value<ModelRef>, R"({"modelID":"m"})", "error: missing field `providerID`"},
      {&from_value<ModelRef>, R"(["p","m"])", R"({"providerID":"p","modelID":"m"})"},
      {&from_value<ModelRef>, R"(["p","m","x"])",
       "error: invalid length 3, expected fewer elements in array"},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(c.read(c.text), c.expected) << c.text;
  // The type is not stored but written as a constant, so a default format already has it. The
  // schema is required and appears even when empty.
  EXPECT_EQ(records::write_text(OutputFormat{}), R"({"type":"json_schema","schema":{}})");
  // The provider comes first, both in the braces and in the array form; both fields are strings,
  // so swapping them would still compile.
  EXPECT_EQ(records::write_text(ModelRef{"p", "m"}), R"({"providerID":"p","modelID":"m"})");
}

TEST(RecordMessage, UnionByRole) {
  // The user goes through the value reader and the assistant below through the text reader, so the
  // choice by role is covered in both.
  auto user = records::read_value<Message>(parsed(kUser));
  ASSERT_TRUE(user && std::holds_alternative<UserMessage>(*user));
  EXPECT_EQ(written(*user),
            R"({"role":"user",)" + std::string(kUserWritten).substr(1));  // role first
  auto assistant = records::read_text<Message>(kAssistant);
  ASSERT_TRUE(assistant && std::holds_alternative<AssistantMessage>(*assistant));

  // These fail in different ways: a known role with a required field missing, an unknown role,
  // "User" with the wrong case, no role at all, and JSON that is not an object. None is an error
  // for the union, so a caller has to be ready for a message that is neither kind.
  const std::string kept[] = {
      R"({"role":"user","id":"u","sessionID":"s","time":{"created":1},"agent":"build"})",
      R"({"role":"system","id":"x"})",
      R"({"role":"User","id":"u","sessionID":"s","time":{"created":1},"agent":"build","model":{"providerID":"p","modelID":"m"}})",
      R"({"id":"u"})",
      R"({"role":"assistant","id":"a"})",
      "null",
      "[]",
  };
  for (const std::string& text : kept) {
    auto message = records::read_value<Message>(parsed(text));
    ASSERT_TRUE(message) << text;
    EXPECT_TRUE(std::holds_alternative<Other>(*message)) << text;
    // The text is compared in full, so no key may be lost, reordered or given another number form;
    // the 1 in created stays 1.
    EXPECT_EQ(written(*message), text);
    EXPECT_EQ(from_text<Message>(text), text);
  }
}

TEST(RecordMessage, MessageWithPartsAndPromptResponse) {
  const std::string part =
      R"({"type":"text","id":"p","sessionID":"s","messageID":"a","text":"hi"})";
  // The second part has a type that no part record takes. It must not spoil the parts next to it.
  const std::string with_parts =
      R"({"info":)" + std::string(kAssistant) + R"(,"parts":[)" + part + R"(,{"type":"nope"}]})";
  auto read = records::read_text<MessageWithParts>(with_parts);
  ASSERT_TRUE(read);
  EXPECT_TRUE(std::holds_alternative<AssistantMessage>(read->info));
  // The size is asserted, not just expected, because the next lines index into the parts.
  ASSERT_EQ(read->parts.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<TextPart>(read->parts[0]));
  EXPECT_TRUE(std::holds_alternative<Other>(read->parts[1]));
  // The value reader must give an equal object, with the kept raw part included in the comparison.
  EXPECT_EQ(records::read_value<MessageWithParts>(parsed(with_parts)), *read);
  // Two copies in one array show that reading an element stops exactly at its end and leaves the
  // next one intact.
  EXPECT_EQ(
      records::read_text<std::vector<MessageWithParts>>("[" + with_parts + "," + with_parts + "]")
          ->size(),
      2u);

  auto answer = records::read_text<SessionPromptResponse>(with_parts);
  ASSERT_TRUE(answer);
  // The info of the answer is an AssistantMessage itself, not the union, so the alternative has to
  // be taken out of the other side before they can be compared.
  EXPECT_EQ(answer->info, std::get<AssistantMessage>(read->info));
  EXPECT_EQ(answer->parts, read->parts);

  // The command's answer takes its info as an assistant message whatever its role says.
  std::string as_user = R"({"parts":[],"info":)" + std::string(kAssistant) + "}";
  // The 11 covers the nine letters and the two quotes. The first match is the role's value, since
  // parts is empty and stands before info.
  as_user.replace(as_user.find(R"("assistant")"), 11, R"("user")");
  EXPECT_TRUE(records::read_text<SessionPromptResponse>(as_user));

  // The first rows show the union inside the record: a null or incomplete info is kept and the
  // object still reads. The same incomplete info fails in SessionPromptResponse with the missing
  // sessionID, placed at the brace that closes info, column 37. Keeping does not extend to syntax,
  // so the trailing comma within info is an error even for the union. For [null,[],1] the error
  // points at the surplus third element, column 10.
  const ReadCase cases[] = {
      {&from_text<MessageWithParts>, R"({"info":null,"parts":[]})", R"({"info":null,"parts":[]})"},
      {&from_text<MessageWithParts>, R"({"info":{"role":"assistant","id":"a"},"parts":[]})",
       R"({"info":{"role":"assistant","id":"a"},"parts":[]})"},
      {&from_text<MessageWithParts>, R"({"info":null,"parts":null})",
       "error: invalid type: null, expected a sequence at line 1 column 25"},
      {&from_text<MessageWithParts>, R"({"info":null})",
       "error: missing field `parts` at line 1 column 13"},
      {&from_text<MessageWithParts>, R"({})", "error: missing field `info` at line 1 column 2"},
      {&from_text<MessageWithParts>, R"([null])",
       "error: invalid length 1, expected struct MessageWithParts with 2 elements at line 1 column "
       "6"},
      {&from_text<MessageWithParts>, R"([])",
       "error: invalid length 0, expected struct MessageWithParts with 2 elements at line 1 column "
       "2"},
      {&from_text<MessageWithParts>, R"([null,[],1])",
       "error: trailing characters at line 1 column 10"},
      {&from_text<MessageWithParts>, R"({"info":{"role":"user",},"parts":[]})",
       "error: trailing comma at line 1 column 24"},
      {&from_text<MessageWithParts>, "5",
       "error: invalid type: integer `5`, expected struct MessageWithParts at line 1 column 1"},
      {&from_text<SessionPromptResponse>, R"({"info":{"role":"assistant","id":"a"},"parts":[]})",
       "error: missing field `sessionID` at line 1 column 37"},
      {&from_text<SessionPromptResponse>, R"({"info":null,"parts":[]})",
       "error: invalid type: null, expected struct AssistantMessage at line 1 column 12"},
      {&from_text<SessionPromptResponse>,
       R"({"info":)" + std::string(kAssistant) + R"(,"parts":[]} x)",
       "error: trailing characters at line 1 column 281"},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(c.read(c.text), c.expected) << c.text;
  std::string no_cost = std::string(kAssistant);
  // The 9 covers the key, its value and the comma after it, so the rest stays valid JSON and only
  // the field is missing.
  no_cost.erase(no_cost.find(R"("cost":0,)"), 9);
  // With info last, the missing cost is reported where info ends. The text before it takes 19
  // characters and the shortened message 250, which gives column 269.
  EXPECT_EQ(from_text<SessionPromptResponse>(R"({"parts":[],"info":)" + no_cost + "}"),
            "error: missing field `cost` at line 1 column 269");
}

TEST(RecordMessage, FileDiff) {
  // The sixth position, beforeUnknown, is optional, so five elements are enough and four report
  // length 4. Its false is written back while its null is dropped. An unknown key is skipped
  // together with all that is nested in it. When several required keys are missing, the first in
  // field order is named: the row with file and after reports before, not additions. The list row
  // mixes both forms, as each element is read by itself.
  const ReadCase cases[] = {
      {&from_text<FileDiff>, R"(["a.txt","","x\n",1,0])",
       R"({"file":"a.txt","before":"","after":"x\n","additions":1.0,"deletions":0.0})"},
      {&from_text<FileDiff>, R"(["a.txt","","x",1])",
       "error: invalid length 4, expected struct FileDiff with 6 elements at line 1 column 18"},
      {&from_text<FileDiff>, R"(["a.txt","","x",1,0,true,1])",
       "error: trailing characters at line 1 column 26"},
      {&from_text<FileDiff>,
       R"({"file":"a","before":"b","after":"c","additions":0,"deletions":2,"beforeUnknown":false,"x":{"y":[]}})",
       R"({"file":"a","before":"b","after":"c","additions":0.0,"deletions":2.0,"beforeUnknown":false})"},
      {&from_text<FileDiff>,
       R"({"file":"a","before":"b","after":"c","additions":0,"deletions":2,"beforeUnknown":null})",
       R"({"file":"a","before":"b","after":"c","additions":0.0,"deletions":2.0})"},
      {&from_text<FileDiff>,
       R"({"file":"a","before":"b","after":"c","additions":0,"deletions":2,"beforeUnknown":"no"})",
       "error: invalid type: string \"no\", expected a boolean at line 1 column 85"},
      {&from_text<FileDiff>, R"({"file":"a","after":"c"})",
       "error: missing field `before` at line 1 column 24"},
      {&from_text<std::vector<FileDiff>>,
       R"([["a","b","c",1,2],{"file":"d","before":"","after":"","additions":0,"deletions":0}])",
       R"([{"file":"a","before":"b","after":"c","additions":1.0,"deletions":2.0},{"file":"d","before":"","after":"","additions":0.0,"deletions":0.0}])"},
      {&from_value<std::vector<FileDiff>>, R"([5])",
       "error: invalid type: integer `5`, expected struct FileDiff"},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(c.read(c.text), c.expected) << c.text;
  // Positions count from zero, so the sixth field gives 5.
  EXPECT_EQ(match_file_diff_field_name("beforeUnknown"), 5);
  // Names are matched with their case, and -1 means that there is no such field. The readers above
  // skip such a key.
  EXPECT_EQ(match_file_diff_field_name("File"), -1);
}

}  // namespace
}  // namespace quelvarine
