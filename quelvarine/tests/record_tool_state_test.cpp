// Tool call states: the four states read by key and by position, the union keeping what does not
// read, and the states written with their tag first.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "json/src/json.h"
#include "quelvarine/src/gen/api/tool_state.h"
#include "quelvarine/tests/support/record_outcome.h"

namespace quelvarine {
namespace {

using namespace test_support;

// Read through the union from the tagged object, and as the bare record by position.
template <class T>
void expect_state(std::string_view tagged, std::string_view array, std::string_view expected) {
  // The union picks the state by its "status" tag, wherever that key stands in the object.
  auto state = records::read_value<ToolState>(parsed(tagged));
  // A state that did not read would sit in the union as `Other`, so this check must come before
  // the `std::get<T>` calls below, which throw on another alternative. A failed assertion leaves
  // this helper only; the calling test goes on to its next state.
  ASSERT_TRUE(state && std::holds_alternative<T>(*state)) << tagged;
  EXPECT_EQ(written(*state), expected) << tagged;
  // The array form has no slot for the tag, so it is read as `T` directly and must equal what the
  // union produced from the object.
  EXPECT_EQ(records::read_value<T>(parsed(array)), std::get<T>(*state)) << array;
  EXPECT_EQ(records::read_text<T>(array), std::get<T>(*state)) << array;
}

TEST(RecordToolState, EveryStateInBothForms) {
  // Position 0 is input and position 1 is raw; status takes no position.
  expect_state<ToolStatePending>(R"({"status":"pending","input":{},"raw":""})", R"([{},""])",
                                 R"({"status":"pending","input":{},"raw":""})");
  // Time is at position 3 behind two optional fields, given here as null, and is itself an array.
  // The tag comes last in the input yet first in the output, and 5 is written as 5.0.
  expect_state<ToolStateRunning>(
      R"({"time":{"start":5},"input":{"cmd":"ls"},"status":"running"})",
      R"([{"cmd":"ls"},null,null,[5]])",
      R"({"status":"running","input":{"cmd":"ls"},"time":{"start":5.0}})");
  expect_state<ToolStateCompleted>(
      R"({"status":"completed","input":{},"output":"o","title":"t","metadata":{},"time":{"start":1,"end":2,"compacted":3}})",
      R"([{},"o","t",{},[1,2,3]])",
      R"({"status":"completed","input":{},"output":"o","title":"t","metadata":{},"time":{"start":1.0,"end":2.0,"compacted":3.0}})");
  // Each nesting level chooses its own form: the tagged object holds time as an array, and the
  // array holds time as an object.
  expect_state<ToolStateError>(
      R"({"status":"error","input":{},"error":"boom","metadata":{"k":1},"time":[1,2]})",
      R"([{},"boom",{"k":1},{"start":1,"end":2}])",
      R"({"status":"error","input":{},"error":"boom","metadata":{"k":1},"time":{"start":1.0,"end":2.0}})");

  // The input is kept whole: nested values in order, numbers in the form they came.
  constexpr std::string_view kNested =
      R"({"status":"pending","input":{"z":[1,-1,1.5,{"b":null,"a":"x"}],"big":18446744073709551615},"raw":"r"})";
  // The integers inside input stay integers, unlike the f64 times. 18446744073709551615 is 2^64 -
  // 1, which a double cannot hold exactly, so passing input through floating point would change
  // the text.
  EXPECT_EQ(from_value<ToolState>(kNested), kNested);
}

TEST(RecordToolState, RecordErrors) {
  // Each row carries its own reader, which lets one table mix record types. An absent optional
  // position is stepped over before a length is reported: `[{}]` for a running state skips
  // positions 1 and 2 and fails at time with length 3. Surplus elements give "expected fewer
  // elements" instead. Null attachments vanish on writing while an empty list is kept. In
  // `[1,2,null,7]` the null leaves compacted unset and 7 lands in inputCompacted.
  const ReadCase cases[] = {
      {&from_value<ToolStatePending>, R"({"input":null,"raw":""})",
       "error: invalid type: null, expected a map"},
      {&from_value<ToolStatePending>, R"({"input":[],"raw":""})",
       "error: invalid type: sequence, expected a map"},
      {&from_value<ToolStatePending>, R"({"raw":""})", "error: missing field `input`"},
      {&from_value<ToolStateRunning>, R"({"input":{},"time":[]})",
       "error: invalid length 0, expected struct ToolStateRunningTime with 1 element"},
      {&from_value<ToolStateRunning>, R"({"input":{},"time":[1,2]})",
       "error: invalid length 2, expected fewer elements in array"},
      {&from_value<ToolStateRunning>, R"({"input":{},"time":5})",
       "error: invalid type: integer `5`, expected struct ToolStateRunningTime"},
      {&from_value<ToolStateRunning>, R"({"input":{},"title":"t"})", "error: missing field `time`"},
      {&from_value<ToolStateRunning>, R"([{}])",
       "error: invalid length 3, expected struct ToolStateRunning with 4 elements"},
      {&from_value<ToolStateCompleted>,
       R"({"input":{},"output":"o","title":"t","metadata":null,"time":[1,2]})",
       "error: invalid type: null, expected a map"},
      {&from_value<ToolStateCompleted>, R"({"input":{},"output":"o","time":[1,2]})",
       "error: missing field `title`"},
      {&from_value<ToolStateCompleted>, R"([{},"o","t",{},[1,2],{}])",
       "error: invalid type: map, expected a sequence"},
      {&from_value<ToolStateCompleted>, R"([{},"o","t",{},[1,2],[null]])",
       "error: invalid type: null, expected struct FilePart"},
      {&from_value<ToolStateCompleted>,
       R"([{},"o","t",{},[1,2],[{"id":"f","sessionID":"s","messageID":"m","mime":"a/b"}]])",
       "error: missing field `url`"},
      {&from_value<ToolStateCompleted>, R"([{},"o","t",{},[1,2],[],1])",
       "error: invalid length 7, expected fewer elements in array"},
      {&from_value<ToolStateCompleted>, R"([{},"o","t",{},[1,2],null])",
       R"({"input":{},"output":"o","title":"t","metadata":{},"time":{"start":1.0,"end":2.0}})"},
      {&from_value<ToolStateCompleted>, R"([{},"o","t",{},[1,2],[]])",
       R"({"input":{},"output":"o","title":"t","metadata":{},"time":{"start":1.0,"end":2.0},"attachments":[]})"},
      {&from_value<ToolStateCompletedTime>, "[1,2,null,7]",
       R"({"start":1.0,"end":2.0,"inputCompacted":7.0})"},
      {&from_value<ToolStateCompletedTime>, R"({"start":1})", "error: missing field `end`"},
      {&from_value<ToolStateError>, R"([{},"e"])",
       "error: invalid length 3, expected struct ToolStateError with 4 elements"},
      {&from_value<ToolStateError>, R"({"input":{},"error":"e","time":{"start":1}})",
       "error: missing field `end`"},
      {&from_value<ToolStateErrorTime>, R"({"start":1000,"end":null})",
       "error: invalid type: null, expected f64"},
      {&from_value<ToolStateErrorTime>, R"({"start":1000,"end":1500.5})",
       R"({"start":1000.0,"end":1500.5})"},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(c.read(c.text), c.expected) << c.text;
  // The first title is null but still counts as seen. Column 32 is the closing quote of the second
  // `"title"`, so the error is raised on the key, before its value is read.
  auto duplicate =
      records::read_text<ToolStateRunning>(R"({"input":{},"title":null,"title":"t","time":[1]})");
  EXPECT_EQ(duplicate.error().to_string(), "duplicate field `title` at line 1 column 32");
}

TEST(RecordToolState, UnionKeepsWhatDoesNotRead) {
  // The union returns no error for these, though several would fail as bare records: the first
  // lacks title, the second has an array for input, and the third has a null attachment. Tags
  // match by exact case, so "Running" names no state, and a missing or non-string tag, or a value
  // that is no object, ends up in `Other` as well.
  const std::string_view kept[] = {
      R"({"status":"completed","input":{},"output":"o","metadata":{},"time":{"start":1,"end":2}})",
      R"({"status":"pending","input":[],"raw":""})",
      R"({"status":"completed","input":{},"output":"o","title":"t","metadata":{},"time":[1,2],"attachments":[null]})",
      R"({"status":"Running","input":{},"time":[1]})",
      R"({"input":{},"raw":""})",
      R"({"status":1})",
      R"("pending")",
      "null",
  };
  for (std::string_view text : kept) {
    auto state = records::read_value<ToolState>(parsed(text));
    ASSERT_TRUE(state) << text;
    EXPECT_TRUE(std::holds_alternative<Other>(*state)) << text;
    // A number such as `"start":1` would come out as 1.0 had the text been read as a state, so
    // equal text shows that the original value was kept.
    EXPECT_EQ(written(*state), text);
  }
}

// One unreadable attachment would turn the whole state into `Other`, so the output alone does not
// prove a typed read here. The second check reads the record directly: its file part lists id,
// sessionID, messageID, mime, an optional slot left null, and url, with no position for "type".
TEST(RecordToolState, AttachmentsAreFileParts) {
  constexpr std::string_view kState =
      R"({"status":"completed","input":{},"output":"o","title":"t","metadata":{},"time":{"start":1.0,"end":2.0},)"
      R"("attachments":[{"type":"file","id":"f","sessionID":"s","messageID":"m","mime":"image/png","url":"data:,"}]})";
  // Keys are already in written order and the times already have a fraction, so input and output
  // are the same text.
  EXPECT_EQ(from_value<ToolState>(kState), kState);
  // A file part read by position is still written with its "type" first.
  EXPECT_EQ(
      from_value<ToolStateCompleted>(
          R"([{},"o","t",{},[1,2],[["f","s","m","image/png",null,"data:,"]]])"),
      R"({"input":{},"output":"o","title":"t","metadata":{},"time":{"start":1.0,"end":2.0},)"
      R"("attachments":[{"type":"file","id":"f","sessionID":"s","messageID":"m","mime":"image/png","url":"data:,"}]})");
}

}  // namespace
}  // namespace quelvarine
