// Message parts: every kind read from values and text, by key and by position, the part union
// keeping whatever does not read as it came, and the parts written tag first.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "json/src/json.h"
#include "quelvarine/src/gen/api/part.h"
#include "quelvarine/tests/support/record_outcome.h"

namespace quelvarine {
namespace {

using namespace test_support;

// A macro, because the compiler joins only adjacent string literals and a constant could not be
// pasted between them. It has no braces and no comma at either end, so the neighbours supply them:
// `{` C `}` is a complete object. It is 40 characters long, and the expected columns 63 and 79
// below count on that.
#define C R"("id":"p","sessionID":"s","messageID":"m")"

// One kind of part: read through the union from an object tagged `tag`, and as the bare record
// from the same keys and from its positional form, in values and in text alike.
template <class T>
void expect_kind(std::string_view tag, std::string_view keys, std::string_view array,
                 std::string_view expected) {
  // `keys` goes in without outer braces, so that the same text serves here with a tag and further
  // down without one.
  std::string tagged = "{\"type\":\"" + std::string(tag) + "\"," + std::string(keys) + "}";
  auto part = records::read_value<Part>(parsed(tagged));
  // The two ASSERTs guard the dereference and the std::get that follow. A failed one leaves only
  // this helper, so the kinds after it in the calling test are still checked.
  ASSERT_TRUE(part);
  ASSERT_TRUE(std::holds_alternative<T>(*part)) << tagged;
  EXPECT_EQ(written(*part), expected) << tagged;
  // The value and text readers are separate entry points and have to build equal parts from the
  // same input.
  EXPECT_EQ(*records::read_text<Part>(tagged), *part) << tagged;

  const T& record = std::get<T>(*part);
  std::string untagged = "{" + std::string(keys) + "}";
  // The bare record needs no `type`; the tag serves to choose the alternative in the union. It has
  // no slot in the positional form either, which begins with the id.
  EXPECT_EQ(records::read_value<T>(parsed(untagged)), record) << untagged;
  EXPECT_EQ(records::read_value<T>(parsed(array)), record) << array;
  EXPECT_EQ(records::read_text<T>(array), record) << array;
}

TEST(RecordPart, EveryKindInBothForms) {
  // The null in the array keeps an unset optional slot between `synthetic` and `time`, so that
  // `[1,2]` is read as the time. Metadata is free-form: its keys stay in the order given and its 1
  // does not turn into 1.0.
  expect_kind<TextPart>(
      "text",
      C R"(,"text":"hi","synthetic":true,"time":{"start":1,"end":2},"metadata":{"b":1,"a":[null]})",
      R"(["p","s","m","hi",true,null,[1,2],{"b":1,"a":[null]}])",
      R"({"type":"text",)" C
      R"(,"text":"hi","synthetic":true,"time":{"start":1.0,"end":2.0},"metadata":{"b":1,"a":[null]}})");
  expect_kind<SubtaskPart>(
      "subtask", C R"(,"prompt":"do","description":"d","agent":"a","command":"c")",
      R"(["p","s","m","do","d","a","c"])",
      R"({"type":"subtask",)" C R"(,"prompt":"do","description":"d","agent":"a","command":"c"})");
  // The keys come with `time` before `text` and are written the other way round, so output order
  // follows the record and not the input.
  expect_kind<ReasoningPart>("reasoning", C R"(,"time":{"start":1},"text":"t")",
                             R"(["p","s","m","t",null,[1]])",
                             R"({"type":"reasoning",)" C R"(,"text":"t","time":{"start":1.0}})");
  // `source` stays a tagged object even inside the array, while the plain record `text` within it
  // may be positional, as `["v",0,1]`.
  expect_kind<FilePart>(
      "file",
      C
      R"(,"mime":"text/plain","url":"file:///a","source":{"type":"file","text":{"value":"v","start":0,"end":1},"path":"/a"})",
      R"(["p","s","m","text/plain",null,"file:///a",{"type":"file","text":["v",0,1],"path":"/a"}])",
      R"({"type":"file",)" C
      R"(,"mime":"text/plain","url":"file:///a","source":{"type":"file","text":{"value":"v","start":0,"end":1},"path":"/a"}})");
  expect_kind<ToolPart>(
      "tool", C R"(,"callID":"c","tool":"bash","state":{"status":"pending","input":{},"raw":""})",
      R"(["p","s","m","c","bash",{"status":"pending","input":{},"raw":""}])",
      R"({"type":"tool",)" C
      R"(,"callID":"c","tool":"bash","state":{"status":"pending","input":{},"raw":""}})");
  expect_kind<StepStartPart>("step-start", C R"(,"snapshot":"h")", R"(["p","s","m","h"])",
                             R"({"type":"step-start",)" C R"(,"snapshot":"h"})");
  // The two nulls fill the optional `snapshot` and `upstream` slots ahead of `cost`. Token counts
  // and cost are doubles, so 0 is written as 0.0.
  expect_kind<StepFinishPart>(
      "step-finish",
      C
      R"(,"tokens":{"input":1,"output":2,"reasoning":0,"cache":{"read":0,"write":0}},"reason":"stop","cost":0)",
      R"(["p","s","m","stop",null,null,0,[1,2,0,[0,0]]])",
      R"({"type":"step-finish",)" C
      R"(,"reason":"stop","cost":0.0,"tokens":{"input":1.0,"output":2.0,"reasoning":0.0,"cache":{"read":0.0,"write":0.0}}})");
  // Same keys and same array as the step-start part above; the tag alone decides which type the
  // union holds.
  expect_kind<SnapshotPart>("snapshot", C R"(,"snapshot":"h")", R"(["p","s","m","h"])",
                            R"({"type":"snapshot",)" C R"(,"snapshot":"h"})");
  expect_kind<PatchPart>("patch", C R"(,"hash":"h","files":["a","b"])",
                         R"(["p","s","m","h",["a","b"]])",
                         R"({"type":"patch",)" C R"(,"hash":"h","files":["a","b"]})");
  expect_kind<AgentPart>(
      "agent", C R"(,"name":"build","source":{"value":"@build","start":0,"end":6})",
      R"(["p","s","m","build",["@build",0,6]])",
      R"({"type":"agent",)" C R"(,"name":"build","source":{"value":"@build","start":0,"end":6}})");
  // The error's `name` is not kept: "X" goes in and "APIError" comes out. That is also why the
  // positional error `[["m",null,true]]` has one slot, its data, with no place for a name.
  expect_kind<RetryPart>(
      "retry",
      C
      R"(,"attempt":2,"error":{"name":"X","data":{"message":"m","isRetryable":true}},"time":{"created":5})",
      R"(["p","s","m",2,[["m",null,true]],[5]])",
      R"({"type":"retry",)" C
      R"(,"attempt":2.0,"error":{"name":"APIError","data":{"message":"m","isRetryable":true}},"time":{"created":5.0}})");
  expect_kind<CompactionPart>("compaction", C R"(,"auto":true)", R"(["p","s","m",true])",
                              R"({"type":"compaction",)" C R"(,"auto":true})");
  // `bytes` is an integer and stays 12, while the time becomes 1.0. The nulls hold the optional
  // `tool` and `retrieval` slots; `text` and `time` are declared last and are written last
  // although they come first in the input.
  expect_kind<TombstonePart>(
      "tombstone",
      C
      R"(,"text":"gone","time":{"created":1},"original":"tool","kind":"output","bytes":12,"reason":"expired")",
      R"(["p","s","m","tool","output",null,12,"expired",null,"gone",[1]])",
      R"({"type":"tombstone",)" C
      R"(,"original":"tool","kind":"output","bytes":12,"reason":"expired","text":"gone","time":{"created":1.0}})");
}

// The length in a too-short error is the index of the first required slot without an element. Four
// elements for FilePart report length 5: index 4 is optional and passed over, index 5 is `url`. A
// too-long array read from a value reports its full length, 9 for a TextPart of 8 slots; read from
// text it fails at the first extra element, column 44 in the last row. Of several missing keys the
// first declared is named, so a ReasoningPart with only `text` reports `id`.
TEST(RecordPart, RecordErrors) {
  // Null clears an optional field but fails a required one, as `time` shows in TextPart and
  // ReasoningPart. A repeated record key is an error even when its first value was null. Integer
  // fields refuse 12.0 although it is whole, and 9223372036854775808, one above the i64 maximum. A
  // tombstone reason may be an unknown string but not a number. A tool's `state` may be null
  // though not absent, so the row with a null state fails on `metadata` instead. A bare FilePart
  // is written with its tag, the other bare records here without.
  const ReadCase cases[] = {
      {&from_value<TextPart>, R"(["p","s","m","t"])", R"({)" C R"(,"text":"t"})"},
      {&from_value<TextPart>, R"(["p","s","m","t",null,null,null,null,1])",
       "error: invalid length 9, expected fewer elements in array"},
      {&from_value<TextPart>, R"({)" C R"(,"text":"t","synthetic":"yes"})",
       "error: invalid type: string \"yes\", expected a boolean"},
      {&from_value<TextPart>, R"({)" C R"(,"text":"t","time":null,"synthetic":null})",
       R"({)" C R"(,"text":"t"})"},
      {&from_value<TextPart>, R"({)" C R"(,"text":"t","time":{"end":1}})",
       "error: missing field `start`"},
      {&from_text<TextPart>, R"({)" C R"(,"text":"t","metadata":null,"metadata":{}})",
       "error: duplicate field `metadata` at line 1 column 79"},
      {&from_value<ReasoningPart>, R"({)" C R"(,"text":"t","time":null})",
       "error: invalid type: null, expected struct TextPartTime"},
      {&from_value<ReasoningPart>, R"({)" C R"(,"text":"t"})", "error: missing field `time`"},
      {&from_value<ReasoningPart>, R"({"text":"t"})", "error: missing field `id`"},
      {&from_value<ReasoningPart>, R"(["p","s","m","t",{}])",
       "error: invalid length 5, expected struct ReasoningPart with 6 elements"},
      {&from_value<FilePart>, R"(["p","s","m","a/b"])",
       "error: invalid length 5, expected struct FilePart with 7 elements"},
      {&from_value<FilePart>, R"(["p","s","m","a/b",null,"u"])",
       R"({"type":"file",)" C R"(,"mime":"a/b","url":"u"})"},
      {&from_value<SubtaskPart>, R"(["p","s","m","do","d"])",
       "error: invalid length 5, expected struct SubtaskPart with 7 elements"},
      {&from_value<SubtaskPart>, R"(["p","s","m","do","d","a","c",1])",
       "error: invalid length 8, expected fewer elements in array"},
      {&from_value<SubtaskPart>,
       R"({)" C R"(,"prompt":"do","description":"d","agent":"a","command":3})",
       "error: invalid type: integer `3`, expected a string"},
      {&from_value<SubtaskPart>, R"({)" C R"(,"description":"d"})",
       "error: missing field `prompt`"},
      {&from_value<AgentPart>, R"(["p","s","m"])",
       "error: invalid length 3, expected struct AgentPart with 5 elements"},
      {&from_value<AgentPart>, R"({)" C R"(,"name":"n","source":"x"})",
       "error: invalid type: string \"x\", expected struct AgentPartSource"},
      {&from_value<AgentPart>, R"({)" C R"(,"name":"n","source":[]})",
       "error: invalid length 0, expected struct AgentPartSource with 3 elements"},
      {&from_value<AgentPartSource>, R"({"value":"v","start":1.5,"end":2})",
       "error: invalid type: floating point `1.5`, expected i64"},
      {&from_value<AgentPartSource>, R"({"value":"v","start":-1})", "error: missing field `end`"},
      {&from_value<AgentPartSource>, R"({"value":"v","start":-1,"end":2})",
       R"({"value":"v","start":-1,"end":2})"},
      {&from_value<StepStartPart>, R"(["p","s","m"])", R"({)" C R"(})"},
      {&from_value<SnapshotPart>, R"(["p","s","m"])",
       "error: invalid length 3, expected struct SnapshotPart with 4 elements"},
      {&from_value<StepFinishPart>, R"(["p","s","m","r",null,null])",
       "error: invalid length 6, expected struct StepFinishPart with 8 elements"},
      {&from_value<StepFinishPart>, R"(["p","s","m","r",null,null,1])",
       "error: invalid length 7, expected struct StepFinishPart with 8 elements"},
      {&from_value<StepFinishPart>, R"({)" C R"(,"reason":"r","cost":"1"})",
       "error: invalid type: string \"1\", expected f64"},
      {&from_value<StepFinishPart>, R"({)" C R"(,"reason":"r","cost":1})",
       "error: missing field `tokens`"},
      {&from_value<StepFinishPart>, R"({)" C R"(,"reason":"r","cost":1,"tokens":5})",
       "error: invalid type: integer `5`, expected struct AssistantMessageTokens"},
      {&from_value<PatchPart>, R"({)" C R"(,"hash":"h","files":[]})",
       R"({)" C R"(,"hash":"h","files":[]})"},
      {&from_value<PatchPart>, R"({)" C R"(,"hash":"h","files":"a"})",
       "error: invalid type: string \"a\", expected a sequence"},
      {&from_value<PatchPart>, R"({)" C R"(,"hash":"h","files":["a",1]})",
       "error: invalid type: integer `1`, expected a string"},
      {&from_value<RetryPart>, R"(["p","s","m",3,[{"message":"m","isRetryable":false}],[]])",
       "error: invalid length 0, expected struct UserMessageTime with 1 element"},
      {&from_value<RetryPart>, R"({)" C R"(,"attempt":3,"error":"x"})",
       "error: invalid type: string \"x\", expected struct ApiError"},
      {&from_value<CompactionPart>, R"({)" C R"(,"auto":null})",
       "error: invalid type: null, expected a boolean"},
      {&from_value<CompactionPart>, R"({)" C R"(})", "error: missing field `auto`"},
      {&from_value<TombstonePart>, R"(["p","s","m","o","k",null])",
       "error: invalid length 6, expected struct TombstonePart with 11 elements"},
      {&from_value<TombstonePart>, R"(["p","s","m","o","k",null,1])",
       "error: invalid length 7, expected struct TombstonePart with 11 elements"},
      {&from_value<TombstonePart>, R"(["p","s","m","o","k",null,1,"expired",null])",
       "error: invalid length 9, expected struct TombstonePart with 11 elements"},
      {&from_value<TombstonePart>, R"(["p","s","m","o","k",null,1,"expired",null,"t"])",
       "error: invalid length 10, expected struct TombstonePart with 11 elements"},
      {&from_value<TombstonePart>, R"(["p","s","m","o","k",null,-1,"zapped",null,"t",[1]])",
       R"({)" C
       R"(,"original":"o","kind":"k","bytes":-1,"reason":"zapped","text":"t","time":{"created":1.0}})"},
      {&from_value<TombstonePart>, R"(["p","s","m","o","k",null,12.0,"expired",null,"t",[1]])",
       "error: invalid type: floating point `12.0`, expected i64"},
      {&from_value<TombstonePart>,
       R"(["p","s","m","o","k",null,9223372036854775808,"expired",null,"t",[1]])",
       "error: invalid value: integer `9223372036854775808`, expected i64"},
      {&from_value<TombstonePart>, R"(["p","s","m","o","k",null,1,3,null,"t",[1]])",
       "error: data did not match any variant of untagged enum TombstoneReason"},
      {&from_value<ToolPart>, R"({)" C R"(,"callID":"c","tool":"t"})",
       "error: missing field `state`"},
      {&from_value<ToolPart>, R"({)" C R"(,"callID":"c","tool":"t","state":null,"metadata":[]})",
       "error: invalid type: sequence, expected a map"},
      {&from_text<ToolPart>, R"(["p","s","m","c","t"])",
       "error: invalid length 5, expected struct ToolPart with 7 elements at line 1 column 21"},
      {&from_text<StepFinishPart>, R"(["p","s","m","r",null,null,1,[1,2,3,[0,0]],5])",
       "error: trailing characters at line 1 column 44"},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(c.read(c.text), c.expected) << c.text;
}

// What does not read as a known part is kept whole and written back as it came.
TEST(RecordPart, UnionKeepsWhatDoesNotRead) {
  // The rows fail at different depths. Tags must match exactly, so `Text` and `step_start` are
  // unknown, as are a number and no tag at all. Others have a known tag but lack a required key,
  // such as `tokens` in step-finish, or hold a bad nested value: `"time":{}` has no `start`, and
  // 1.5 is no integer for `bytes`.
  const std::string_view kept[] = {
      R"({"type":"text",)" C R"(})",
      R"({"type":"Text",)" C R"(,"text":"t"})",
      R"({"type":5,)" C R"(,"text":"t"})",
      R"({)" C R"(,"text":"t"})",
      R"({"type":"step_start",)" C R"(})",
      R"({"type":"snapshot",)" C R"(})",
      R"({"type":"text",)" C R"(,"text":"t","time":{}})",
      R"({"type":"step-finish",)" C R"(,"reason":"r","cost":1})",
      R"({"type":"tombstone",)" C
      R"(,"original":"o","kind":"k","bytes":1.5,"reason":"x","text":"t","time":[1]})",
      R"("text")",
      "5",
      "[]",
      "null",
  };
  for (std::string_view text : kept) {
    auto part = records::read_value<Part>(parsed(text));
    ASSERT_TRUE(part) << text;
    EXPECT_TRUE(std::holds_alternative<Other>(*part)) << text;
    // Compared character by character, so the rows are spelled as the writer spells JSON, without
    // spaces.
    EXPECT_EQ(written(*part), text);
    // This local hides the from_text helper for the rest of the loop body; the call after the loop
    // reaches the helper again.
    auto from_text = records::read_text<Part>(text);
    ASSERT_TRUE(from_text) << text;
    EXPECT_EQ(*from_text, *part) << text;
  }
  // Only well-formed JSON can be kept as Other. Text that breaks off is still an error, here at
  // column 63: 15 characters up to the shared keys, 40 for those and 8 for `,"text":`.
  EXPECT_EQ(from_text<Part>(R"({"type":"text",)" C R"(,"text":)"),
            "error: EOF while parsing a value at line 1 column 63");
}

// A bad state is contained one level down: `state` becomes Other and the part remains a ToolPart
// with its call id and tool name usable. Compare a bad `time` in a text part, which turns the
// whole part into Other.
TEST(RecordPart, ToolStateThatDoesNotReadLeavesThePart) {
  constexpr std::string_view kStates[] = {
      R"({"status":"completed","input":{},"output":"o","metadata":{},"time":{"start":1,"end":2}})",
      "null",
      R"("running")",
  };
  for (std::string_view state : kStates) {
    std::string text =
        R"({"type":"tool",)" C R"(,"callID":"c","tool":"t","state":)" + std::string(state) + "}";
    auto part = records::read_text<Part>(text);
    // The && keeps a failed read from being dereferenced, and the ASSERT keeps std::get below from
    // throwing on another alternative.
    ASSERT_TRUE(part && std::holds_alternative<ToolPart>(*part)) << text;
    EXPECT_TRUE(std::holds_alternative<Other>(std::get<ToolPart>(*part).state)) << text;
    // The completed state keeps `"start":1` as it came; had it been read into a record of doubles,
    // 1.0 would be written.
    EXPECT_EQ(written(*part), text);
  }
}

// Inputs have their keys shuffled and, in the first row, an unknown `foo` that a known part drops.
// This is the opposite of Other, which keeps both the order and the extra keys.
TEST(RecordPart, WrittenInDeclarationOrder) {
  const ReadCase cases[] = {
      {&from_value<Part>,
       R"({"text":"hi","foo":1,"messageID":"m","type":"text","sessionID":"s","id":"p"})",
       R"({"type":"text",)" C R"(,"text":"hi"})"},
      {&from_value<Part>,
       R"({"time":[1],"text":"t","retrieval":"r","reason":"expired","bytes":3,"tool":"bash","kind":"k","original":"o",)" C
       R"(,"type":"tombstone"})",
       R"({"type":"tombstone",)" C
       R"(,"original":"o","kind":"k","tool":"bash","bytes":3,"reason":"expired","retrieval":"r","text":"t","time":{"created":1.0}})"},
      {&from_value<Part>,
       R"({"tokens":[0,0,0,[0,0]],"cost":1,"upstream":"u","snapshot":"s","reason":"r",)" C
       R"(,"type":"step-finish"})",
       R"({"type":"step-finish",)" C
       R"(,"reason":"r","snapshot":"s","upstream":"u","cost":1.0,"tokens":{"input":0.0,"output":0.0,"reasoning":0.0,"cache":{"read":0.0,"write":0.0}}})"},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(c.read(c.text), c.expected) << c.text;

  // `tokens` is left alone and has to start out as zeros, while the unset `snapshot` and
  // `upstream` give no key. The NaN cost is written as null because JSON has no NaN, so a required
  // key does not disappear.
  StepFinishPart step;
  step.id = "p", step.session_id = "s", step.message_id = "m", step.reason = "r",
  step.cost = std::nan("");
  EXPECT_EQ(
      written(Part(step)),
      R"({"type":"step-finish",)" C
      R"(,"reason":"r","cost":null,"tokens":{"input":0.0,"output":0.0,"reasoning":0.0,"cache":{"read":0.0,"write":0.0}}})");
}

TEST(RecordPart, ListsOfParts) {
  // An element of unknown type becomes Other and does not fail its neighbours or the list. The
  // list itself is strict: null is not an empty list, and a trailing comma is reported at the
  // bracket after it, column 15 and not 14.
  const ReadCase cases[] = {
      {&from_text<std::vector<Part>>, R"([{"type":"step-start",)" C R"(},{"type":"nope"}])",
       R"([{"type":"step-start",)" C R"(},{"type":"nope"}])"},
      {&from_text<std::vector<Part>>, "[]", "[]"},
      {&from_text<std::vector<Part>>, "null",
       "error: invalid type: null, expected a sequence at line 1 column 4"},
      {&from_text<std::vector<Part>>, R"([{"type":"x"},])",
       "error: trailing comma at line 1 column 15"},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(c.read(c.text), c.expected) << c.text;
}

#undef C

}  // namespace
}  // namespace quelvarine
