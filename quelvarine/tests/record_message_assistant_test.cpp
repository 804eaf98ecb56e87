// The agent's message: read from values and from text, by key and by position, its error and
// structured result never failing it, and written with the error right after the time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>

#include "json/src/json.h"
#include "quelvarine/src/gen/api/message.h"
#include "quelvarine/tests/support/record_outcome.h"

namespace quelvarine {
namespace {

using namespace test_support;

// Checks how AssistantMessage is read and written, starting from one message that holds just the
// required keys. Small helpers build variants of that text by adding keys or replacing one value,
// and build the expected output from a head and a tail, so a row states only its difference. The
// readers run over values and over text, since the errors from text also carry a position. The
// last test goes through the Message union, then changes the record in place and writes it again.
constexpr std::string_view kMessage =
    R"({"role":"assistant","id":"a","sessionID":"s","time":{"created":1},"parentID":"u","modelID":"m","providerID":"p",)"
    R"("mode":"build","agent":"build","path":{"cwd":"/w","root":"/r"},"cost":0,"tokens":{"input":1,"output":2,"reasoning":0,"cache":{"read":0,"write":0}}})";
// The role is missing because the record does not write it; the union does. The text ends in a
// comma, so an error or the tail can follow directly.
constexpr std::string_view kHead = R"({"id":"a","sessionID":"s","time":{"created":1.0},)";
// Numbers that kMessage gives as integers are written as floating point, such as 0 as 0.0. The
// outer object is left open here for written_with to close.
constexpr std::string_view kTail =
    R"("parentID":"u","modelID":"m","providerID":"p","mode":"build","agent":"build","path":{"cwd":"/w","root":"/r"},)"
    R"("cost":0.0,"tokens":{"input":1.0,"output":2.0,"reasoning":0.0,"cache":{"read":0.0,"write":0.0}})";

// The written message with `error` (after time) and `extra` (after tokens) when given.
std::string written_with(std::string_view error, std::string_view extra = {}) {
  // The pieces are joined as they are, so a given error must end with a comma and a given extra
  // must begin with one. With both empty the result is still valid, because the comma at the end
  // of kHead separates time from parentID.
  return std::string(kHead) + std::string(error) + std::string(kTail) + std::string(extra) + "}";
}
std::string message_with(std::string_view keys) {
  // The keys go in just before the closing brace, so they must begin with a comma. They need not
  // be valid JSON, which lets a row cut an object short on purpose.
  std::string s(kMessage);
  return s.insert(s.size() - 1, keys);
}
// The message with one key's value replaced.
std::string message_where(std::string_view key, std::string_view value) {
  std::string s(kMessage);
  // The quotes and the colon are part of the search, so "mode" does not stop at "modelID". The
  // added 3 stands for those two quotes and the colon and puts the index on the first character of
  // the value. The key must occur in kMessage, and its first occurrence is the one used.
  std::size_t at = s.find("\"" + std::string(key) + "\":") + key.size() + 3;
  std::size_t end = at;
  // Finds the end of the value by counting brackets. For time, the opening brace raises the depth
  // to 1, its partner brings it back to 0, and the next comma ends the value. Strings are not
  // treated specially, which is enough because no string in kMessage holds a comma or a bracket.
  for (int depth = 0; end < s.size(); ++end) {
    char c = s[end];
    if (c == '{' || c == '[') ++depth;
    if (c == '}' || c == ']') {
      // A closing bracket at depth 0 belongs to the object around the value, so the value ends
      // before it. This is how the last key, tokens, ends, as no comma follows it.
      if (depth == 0) break;
      --depth;
    }
    if (c == ',' && depth == 0) break;
  }
  return s.replace(at, end - at, value);
}

// The first thirteen of fifteen positions, with null for error and summary. The array is left open
// so that a test can close it or add finish and structured.
constexpr std::string_view kArray13 =
    R"(["a","s",[1],null,"u","m","p","build","build",["/w","/r"],null,0,[1,2,0,[0,0]])";

TEST(RecordAssistantMessage, BothFormsInValuesAndText) {
  // The null or missing optional fields leave no keys, so the object form and the array form must
  // both come out as this one text.
  const std::string minimal = written_with("");
  for (auto read : {&from_value<AssistantMessage>, &from_text<AssistantMessage>}) {
    EXPECT_EQ(read(kMessage), minimal);
    EXPECT_EQ(read(std::string(kArray13) + "]"), minimal);
    // The structured result is kept as raw JSON: its 1 stays 1, where a number field of the record
    // would give 1.0, and its inner null survives.
    EXPECT_EQ(read(std::string(kArray13) + R"(,"stop",{"a":[1,null]}])"),
              written_with("", R"(,"finish":"stop","structured":{"a":[1,null]})"));
    // Three elements report length 4 because the absent fourth, error, is optional and is passed
    // over; reading then stops at parentID, with index 4. From text the error is placed at the
    // closing bracket, column 13.
    EXPECT_EQ(read(R"(["a","s",[1]])"),
              "error: invalid length 4, expected struct AssistantMessage with 15 elements" +
                  std::string(read == &from_text<AssistantMessage> ? " at line 1 column 13" : ""));
  }
  // The reported length is the index of the first required position without a value: ten elements
  // give 11, since summary may be missing but cost may not. From a value, sixteen elements are
  // counted in full, while the text reader stops at the sixteenth itself, column 90. An error or
  // structured value of any shape shown is kept, but a wrong summary fails the message. A repeated
  // key is refused in text even when the first value was null.
  const ReadCase cases[] = {
      {&from_value<AssistantMessage>, R"(["a","s",[1],null])",
       "error: invalid length 4, expected struct AssistantMessage with 15 elements"},
      {&from_value<AssistantMessage>, R"(["a","s",[1],null,"u","m","p","b","b",["/w","/r"]])",
       "error: invalid length 11, expected struct AssistantMessage with 15 elements"},
      {&from_value<AssistantMessage>, R"(["a","s",[1],null,"u","m","p","b","b",["/w","/r"],true])",
       "error: invalid length 11, expected struct AssistantMessage with 15 elements"},
      {&from_value<AssistantMessage>,
       R"(["a","s",[1],null,"u","m","p","b","b",["/w","/r"],true,0])",
       "error: invalid length 12, expected struct AssistantMessage with 15 elements"},
      {&from_value<AssistantMessage>, std::string(kArray13) + R"(,null,null,1])",
       "error: invalid length 16, expected fewer elements in array"},
      {&from_text<AssistantMessage>, std::string(kArray13) + R"(,null,null,1])",
       "error: trailing characters at line 1 column 90"},
      {&from_value<AssistantMessage>,
       R"({"role":"assistant","id":"a","sessionID":"s","time":{"created":1},"modelID":"m"})",
       "error: missing field `parentID`"},
      {&from_value<AssistantMessage>, R"({"sessionID":"s"})", "error: missing field `id`"},
      {&from_value<AssistantMessage>, message_where("role", R"("user")"), written_with("")},
      {&from_value<AssistantMessage>,
       message_with(R"(,"error":null,"structured":null,"summary":null)"), written_with("")},
      {&from_value<AssistantMessage>,
       message_with(R"(,"error":{"name":"UnknownError","data":{"message":"m"}})"),
       written_with(R"("error":{"name":"UnknownError","data":{"message":"m"}},)")},
      {&from_value<AssistantMessage>, message_with(R"(,"error":{"name":"UnknownError"})"),
       written_with(R"("error":{"name":"UnknownError"},)")},
      {&from_value<AssistantMessage>, message_with(R"(,"error":"boom")"),
       written_with(R"("error":"boom",)")},
      {&from_value<AssistantMessage>, message_with(R"(,"error":5)"), written_with(R"("error":5,)")},
      {&from_value<AssistantMessage>, message_with(R"(,"structured":0)"),
       written_with("", R"(,"structured":0)")},
      {&from_value<AssistantMessage>, message_with(R"(,"structured":[1,"x"])"),
       written_with("", R"(,"structured":[1,"x"])")},
      {&from_value<AssistantMessage>, message_with(R"(,"summary":1)"),
       "error: invalid type: integer `1`, expected a boolean"},
      {&from_value<AssistantMessage>, message_with(R"(,"summary":false)"),
       std::string(kHead) +
           std::string(kTail).insert(kTail.find(R"("cost")"), R"("summary":false,)") + "}"},
      {&from_value<AssistantMessage>, message_where("cost", "true"),
       "error: invalid type: boolean `true`, expected f64"},
      {&from_value<AssistantMessage>, message_where("cost", "null"),
       "error: invalid type: null, expected f64"},
      {&from_value<AssistantMessage>, message_where("cost", "3"),
       written_with("").replace(written_with("").find(R"("cost":0.0)"), 10, R"("cost":3.0)")},
      {&from_value<AssistantMessage>, message_where("mode", "null"),
       "error: invalid type: null, expected a string"},
      {&from_value<AssistantMessage>, message_where("time", "[1,null]"), written_with("")},
      {&from_value<AssistantMessage>, message_where("time", R"({"completed":2})"),
       "error: missing field `created`"},
      {&from_value<AssistantMessage>, message_where("time", "[]"),
       "error: invalid length 0, expected struct AssistantMessageTime with 2 elements"},
      {&from_value<AssistantMessage>, message_where("time", "[1,2,3]"),
       "error: invalid length 3, expected fewer elements in array"},
      {&from_value<AssistantMessage>, message_where("time", "null"),
       "error: invalid type: null, expected struct AssistantMessageTime"},
      {&from_value<AssistantMessage>, message_where("path", R"(["/w"])"),
       "error: invalid length 1, expected struct AssistantMessagePath with 2 elements"},
      {&from_value<AssistantMessage>, message_where("path", R"({"root":"/r"})"),
       "error: missing field `cwd`"},
      {&from_value<AssistantMessage>, message_where("tokens", "[1,2,3]"),
       "error: invalid length 3, expected struct AssistantMessageTokens with 4 elements"},
      {&from_value<AssistantMessage>,
       message_where("tokens", R"({"input":"12","output":2,"reasoning":0,"cache":[0,0]})"),
       "error: invalid type: string \"12\", expected f64"},
      {&from_value<AssistantMessage>,
       message_where("tokens", R"({"input":1,"output":2,"reasoning":0})"),
       "error: missing field `cache`"},
      {&from_value<AssistantMessage>,
       message_where("tokens", R"({"input":1,"output":2,"reasoning":0,"cache":[4]})"),
       "error: invalid length 1, expected struct AssistantMessageTokensCache with 2 elements"},
      {&from_value<AssistantMessage>,
       message_where("tokens", R"({"input":1,"output":2,"reasoning":0,"cache":{"write":1}})"),
       "error: missing field `read`"},
      {&from_value<AssistantMessageTokens>, "[1.5,-2,3,[4,5]]",
       R"({"input":1.5,"output":-2.0,"reasoning":3.0,"cache":{"read":4.0,"write":5.0}})"},
      {&from_text<AssistantMessage>, message_with(R"(,"finish":null,"finish":"stop")"),
       "error: duplicate field `finish` at line 1 column 281"},
      {&from_text<AssistantMessage>, message_with(R"(,"error":{"name":)"),
       "error: expected value at line 1 column 276"},
      {&from_text<AssistantMessageTime>, R"({"created":1,"completed":null,"completed":2})",
       "error: duplicate field `completed` at line 1 column 41"},
      {&from_text<AssistantMessagePath>, R"({"cwd":"/w","root":null,"x":[1]})",
       "error: invalid type: null, expected a string at line 1 column 23"},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(c.read(c.text), c.expected) << c.text;
  // The result is the position counted from zero, so the last of the fifteen fields gives 14. It
  // must stay in step with the order the array form uses.
  EXPECT_EQ(match_assistant_message_field_name("structured"), 14);
  // The role is not a field of the record, which is why "user" in its place did no harm in the
  // table above.
  EXPECT_EQ(match_assistant_message_field_name("role"), -1);
}

TEST(RecordAssistantMessage, Written) {
  // Reading through the union makes the role choose the alternative, unlike the direct reads
  // above, which ignore it.
  auto message = records::read_text<Message>(kMessage);
  ASSERT_TRUE(message && std::holds_alternative<AssistantMessage>(*message));
  // Exactly the required keys, role first.
  EXPECT_EQ(written(*message), R"({"role":"assistant",)" + written_with("").substr(1));

  // This is a reference into the variant, so the changes below alter the message that was read and
  // keep its other fields for the expected text.
  AssistantMessage& m = std::get<AssistantMessage>(*message);
  ApiError failure;
  failure.data.message = "overloaded";
  failure.data.is_retryable = true;
  m.error = MessageError(failure);
  // JSON has no NaN, so the writer puts null in its place. The reader does not take null for cost,
  // so such a text does not read back as this record.
  m.cost = std::nan("");
  // The error appears between time and parentID although it was set last, since the order is fixed
  // by the writer. Its unset optional fields, such as the status code, leave no keys.
  EXPECT_EQ(
      written(m),
      R"({"id":"a","sessionID":"s","time":{"created":1.0},)"
      R"("error":{"name":"APIError","data":{"message":"overloaded","isRetryable":true}},)"
      R"("parentID":"u","modelID":"m","providerID":"p","mode":"build","agent":"build","path":{"cwd":"/w","root":"/r"},)"
      R"("cost":null,"tokens":{"input":1.0,"output":2.0,"reasoning":0.0,"cache":{"read":0.0,"write":0.0}}})");
}

}  // namespace
}  // namespace quelvarine
