// Message parts, tool states, file sources and the part event as JSON values: the tag and the
// three ids first, optional keys only when held, integers where the record holds integers, and
// what could not be read written back unchanged.
#include <gtest/gtest.h>

#include <cmath>

#include "app/src/values/record_writers.h"
#include "app/tests/support/values_support.h"
#include "quelvarine/src/gen/api/event.h"
#include "quelvarine/src/gen/api/part.h"

namespace {

using namespace values_test;
namespace q = quelvarine;

// The keys shared by the parts, without surrounding commas, in the order they are written after
// the tag.
const std::string kIds = R"("id":"p","sessionID":"s","messageID":"m")";

// The part text with the ids after its tag.
std::string part(std::string_view type, std::string_view rest) {
  // The comma after the ids depends on `rest`: `part("step-start", "")` must end right after the
  // ids, since a trailing comma would make the JSON invalid. The function is used for both input
  // and expected text, so the tag and ids are in written order on both sides and the cases shuffle
  // just the keys after them.
  return R"({"type":")" + std::string(type) + R"(",)" + kIds + (rest.empty() ? "" : ",") +
         std::string(rest) + "}";
}

// Covers the part kinds other than tool parts, which have their own test below. Most kinds appear
// once with their required keys and again with optional ones, so that a key written without being
// held, or in the wrong place, changes the compared text.
TEST(PartValues, EveryKindInItsOrder) {
  // Held is not the same as non-empty: `"metadata":{}` and `"ignored":false` are written because
  // the input gives them. Key order belongs to the kind: text parts put `time` before `metadata`,
  // reasoning parts put it after. Number form belongs to the field: times, costs, token counts and
  // a retry's `attempt` are doubles, so 1 becomes 1.0, while text offsets and a tombstone's
  // `bytes` stay integers, negative ones included. A tombstone reason of `"Lost "` keeps its
  // trailing space, so the text is not trimmed.
  const Case cases[] = {
      {part("text", R"("text":"hi")"), part("text", R"("text":"hi")")},
      {part("text",
            R"("metadata":{},"time":{"start":1},"ignored":false,"synthetic":true,"text":"")"),
       part("text",
            R"("text":"","synthetic":true,"ignored":false,"time":{"start":1.0},"metadata":{})")},
      {part("text", R"("text":"x","time":{"end":2,"start":1})"),
       part("text", R"("text":"x","time":{"start":1.0,"end":2.0})")},
      {part("subtask", R"("agent":"a","description":"d","prompt":"p")"),
       part("subtask", R"("prompt":"p","description":"d","agent":"a")")},
      {part("subtask", R"("command":"c","agent":"a","description":"d","prompt":"p")"),
       part("subtask", R"("prompt":"p","description":"d","agent":"a","command":"c")")},
      {part("reasoning", R"("time":{"start":1},"text":"why")"),
       part("reasoning", R"("text":"why","time":{"start":1.0})")},
      {part("reasoning", R"("time":{"start":1},"metadata":{"k":"v"},"text":"why")"),
       part("reasoning", R"("text":"why","metadata":{"k":"v"},"time":{"start":1.0})")},
      {part("file", R"("url":"file:///a","mime":"text/plain")"),
       part("file", R"("mime":"text/plain","url":"file:///a")")},
      {part(
           "file",
           R"("source":{"path":"a","text":{"end":2,"start":0,"value":"ab"},"type":"file"},"url":"u","filename":"a","mime":"m")"),
       part(
           "file",
           R"("mime":"m","filename":"a","url":"u","source":{"type":"file","text":{"value":"ab","start":0,"end":2},"path":"a"})")},
      {part("step-start", ""), part("step-start", "")},
      {part("step-start", R"("snapshot":"h")"), part("step-start", R"("snapshot":"h")")},
      {part(
           "step-finish",
           R"("tokens":{"cache":{"write":0,"read":1},"reasoning":0,"output":2,"input":3},"cost":0,"reason":"stop")"),
       part(
           "step-finish",
           R"("reason":"stop","cost":0.0,"tokens":{"input":3.0,"output":2.0,"reasoning":0.0,"cache":{"read":1.0,"write":0.0}})")},
      {part(
           "step-finish",
           R"("upstream":"u","snapshot":"h","reason":"r","cost":0.5,"tokens":{"input":0,"output":0,"reasoning":0,"cache":{"read":0,"write":0}})"),
       part(
           "step-finish",
           R"("reason":"r","snapshot":"h","upstream":"u","cost":0.5,"tokens":{"input":0.0,"output":0.0,"reasoning":0.0,"cache":{"read":0.0,"write":0.0}})")},
      {part("snapshot", R"("snapshot":"h")"), part("snapshot", R"("snapshot":"h")")},
      {part("patch", R"("files":["a","b"],"hash":"h")"),
       part("patch", R"("hash":"h","files":["a","b"])")},
      {part("agent", R"("name":"plan")"), part("agent", R"("name":"plan")")},
      {part("agent", R"("source":{"end":9,"start":-1,"value":"@plan"},"name":"plan")"),
       part("agent", R"("name":"plan","source":{"value":"@plan","start":-1,"end":9})")},
      {part(
           "retry",
           R"("time":{"created":4},"error":{"data":{"isRetryable":true,"message":"busy"},"name":"APIError"},"attempt":1)"),
       part(
           "retry",
           R"("attempt":1.0,"error":{"name":"APIError","data":{"message":"busy","isRetryable":true}},"time":{"created":4.0})")},
      {part("compaction", R"("auto":false)"), part("compaction", R"("auto":false)")},
      {part("compaction", R"("customInstructions":"short","auto":true)"),
       part("compaction", R"("auto":true,"customInstructions":"short")")},
      {part(
           "tombstone",
           R"("time":{"created":1},"text":"t","reason":"compacted","bytes":10,"kind":"k","original":"o")"),
       part(
           "tombstone",
           R"("original":"o","kind":"k","bytes":10,"reason":"compacted","text":"t","time":{"created":1.0})")},
      {part(
           "tombstone",
           R"("original":"o","kind":"k","tool":"bash","bytes":-3,"reason":"Lost ","retrieval":"r","text":"t","time":{"created":1})"),
       part(
           "tombstone",
           R"("original":"o","kind":"k","tool":"bash","bytes":-3,"reason":"Lost ","retrieval":"r","text":"t","time":{"created":1.0})")},
      // A kind not known, or a body that does not read, stays as it came.
      {R"({"z":1,"type":"hologram","id":"p","n":[1.5,-2]})",
       R"({"z":1,"type":"hologram","id":"p","n":[1.5,-2]})"},
      {R"({"type":"text","id":"p","text":5})", R"({"type":"text","id":"p","text":5})"},
  };
  // Goes through the general part writer, which has to choose the layout from the kind of part
  // held.
  expect_written<q::Part>(cases, app::write_part_to_value);
}

// The state inside a tool part has its own tag, `status`, and its own key order for each status.
// These cases check that order together with the order of the enclosing part.
TEST(PartValues, ToolPartsAndTheirStates) {
  // The part writes `callID`, `tool`, `state` and then its own `metadata`, which is separate from
  // the `metadata` inside a state. `input` and `metadata` are free-form, so `"n":2` stays 2, while
  // the state's times turn into doubles. A completed state writes `compacted` before
  // `inputCompacted`, whichever came first. An empty `attachments` list is written when given, and
  // its absence leaves the key out. A file inside `attachments` is put in order like a file part,
  // with its tag and ids first.
  const Case cases[] = {
      {part("tool",
            R"("state":{"raw":"{","input":{},"status":"pending"},"tool":"bash","callID":"c")"),
       part("tool",
            R"("callID":"c","tool":"bash","state":{"status":"pending","input":{},"raw":"{"})")},
      {part(
           "tool",
           R"("metadata":{},"state":{"time":{"start":1},"input":{"cmd":"ls","n":2},"status":"running"},"tool":"bash","callID":"c")"),
       part(
           "tool",
           R"("callID":"c","tool":"bash","state":{"status":"running","input":{"cmd":"ls","n":2},"time":{"start":1.0}},"metadata":{})")},
      {part(
           "tool",
           R"("callID":"c","tool":"t","state":{"status":"running","input":{},"title":"T","metadata":{"a":1},"time":{"start":1}})"),
       part(
           "tool",
           R"("callID":"c","tool":"t","state":{"status":"running","input":{},"title":"T","metadata":{"a":1},"time":{"start":1.0}})")},
      {part(
           "tool",
           R"("callID":"c","tool":"t","state":{"status":"completed","input":{},"output":"o","title":"T","metadata":{},"time":{"end":2,"start":1}})"),
       part(
           "tool",
           R"("callID":"c","tool":"t","state":{"status":"completed","input":{},"output":"o","title":"T","metadata":{},"time":{"start":1.0,"end":2.0}})")},
      {part(
           "tool",
           R"("callID":"c","tool":"t","state":{"status":"completed","input":{},"output":"o","title":"T","metadata":{},
               "time":{"start":1,"end":2,"inputCompacted":4,"compacted":3},"attachments":[]})"),
       part(
           "tool",
           R"("callID":"c","tool":"t","state":{"status":"completed","input":{},"output":"o","title":"T","metadata":{},"time":{"start":1.0,"end":2.0,"compacted":3.0,"inputCompacted":4.0},"attachments":[]})")},
      {part(
           "tool",
           R"("callID":"c","tool":"t","state":{"status":"completed","input":{},"output":"o","title":"T","metadata":{},"time":{"start":1,"end":2},
               "attachments":[{"url":"u","mime":"image/png","messageID":"m","sessionID":"s","id":"a","type":"file"}]})"),
       part(
           "tool",
           R"("callID":"c","tool":"t","state":{"status":"completed","input":{},"output":"o","title":"T","metadata":{},"time":{"start":1.0,"end":2.0},"attachments":[{"type":"file","id":"a","sessionID":"s","messageID":"m","mime":"image/png","url":"u"}]})")},
      {part(
           "tool",
           R"("callID":"c","tool":"t","state":{"status":"error","input":{},"error":"boom","time":{"start":1,"end":2}})"),
       part(
           "tool",
           R"("callID":"c","tool":"t","state":{"status":"error","input":{},"error":"boom","time":{"start":1.0,"end":2.0}})")},
      {part(
           "tool",
           R"("callID":"c","tool":"t","state":{"status":"error","input":{},"error":"boom","metadata":{},"time":{"start":1,"end":2}})"),
       part(
           "tool",
           R"("callID":"c","tool":"t","state":{"status":"error","input":{},"error":"boom","metadata":{},"time":{"start":1.0,"end":2.0}})")},
      // A state whose status names no kind is kept; the part's own keys are all still written.
      {part(
           "tool",
           R"("metadata":{"x":true},"state":{"status":"paused","since":3},"tool":"t","callID":"c")"),
       part(
           "tool",
           R"("callID":"c","tool":"t","state":{"status":"paused","since":3},"metadata":{"x":true})")},
  };
  // The unknown `paused` state shows that the fallback works at the level of the state: `since`
  // stays 3 and is not turned into 3.0, while the keys of the part around it are still put in
  // order.
  expect_written<q::Part>(cases, app::write_part_to_value);
}

// Uses the file part's own reader and writer instead of the general part ones, and the tag must
// still be the first key written.
TEST(PartValues, FileSourcesAndTheirIntegers) {
  const Case cases[] = {
      {R"({"type":"file","id":"a","sessionID":"s","messageID":"m","mime":"m","url":"u",
          "source":{"kind":12,"name":"f","range":{"end":{"character":4,"line":2},"start":{"line":1,"character":0}},"path":"a.c",
                    "text":{"value":"f","start":3,"end":4},"type":"symbol"}})",
       R"({"type":"file","id":"a","sessionID":"s","messageID":"m","mime":"m","url":"u","source":{"type":"symbol","text":{"value":"f","start":3,"end":4},"path":"a.c","range":{"start":{"line":1.0,"character":0.0},"end":{"line":2.0,"character":4.0}},"name":"f","kind":12}})"},
      {R"({"type":"file","id":"a","sessionID":"s","messageID":"m","mime":"m","url":"u",
          "source":{"uri":"x://y","clientName":"c","text":{"value":"","start":0,"end":0},"type":"resource"}})",
       R"({"type":"file","id":"a","sessionID":"s","messageID":"m","mime":"m","url":"u","source":{"type":"resource","text":{"value":"","start":0,"end":0},"clientName":"c","uri":"x://y"}})"},
      {R"({"type":"file","id":"a","sessionID":"s","messageID":"m","mime":"m","url":"u","source":{"type":"web","href":"h"}})",
       R"({"type":"file","id":"a","sessionID":"s","messageID":"m","mime":"m","url":"u","source":{"type":"web","href":"h"}})"},
  };
  expect_written<q::FilePart>(cases, app::write_file_part_to_value);
}

// The delta is optional, and an empty one is still a value: a writer that tested for empty text
// instead of presence would lose it.
TEST(PartValues, ThePartEventWritesItsDeltaWheneverHeld) {
  // The three cases are no delta, an empty delta and a filled one. The first must have no `delta`
  // key, the second must have `"delta":""`, and in both of the last two the delta moves behind the
  // part.
  const Case cases[] = {
      {R"({"part":)" + part("text", R"("text":"a")") + "}",
       R"({"part":)" + part("text", R"("text":"a")") + "}"},
      {R"({"delta":"","part":)" + part("text", R"("text":"a")") + "}",
       R"({"part":)" + part("text", R"("text":"a")") + R"(,"delta":""})"},
      {R"({"delta":"b","part":)" + part("text", R"("text":"ab")") + "}",
       R"({"part":)" + part("text", R"("text":"ab")") + R"(,"delta":"b"})"},
  };
  expect_written<q::EventMessagePartUpdatedProperties>(
      cases, app::write_event_message_part_updated_properties_to_value);
}

TEST(PartValues, ApiErrorsTokensAndNumbersThatAreNotFinite) {
  // The status code is a double, so 429 becomes 429.0. The optional keys sit on both sides of
  // `isRetryable`: the code before it, the headers, body and metadata after it. The metadata map
  // keeps the order given, b before a, and is not sorted.
  const Case errors[] = {
      {R"({"name":"APIError","data":{"isRetryable":false,"message":"m"}})",
       R"({"name":"APIError","data":{"message":"m","isRetryable":false}})"},
      {R"({"name":"APIError","data":{"metadata":{"b":"1","a":"2"},"responseBody":"x","responseHeaders":{"z":"1"},"isRetryable":true,"statusCode":429,"message":"m"}})",
       R"({"name":"APIError","data":{"message":"m","statusCode":429.0,"isRetryable":true,"responseHeaders":{"z":"1"},"responseBody":"x","metadata":{"b":"1","a":"2"}}})"},
  };
  expect_written<q::ApiError>(errors, app::write_api_error_to_value);

  // Read as the concrete step-finish record, so the text has no `type`. The tag expected further
  // down comes from writing it as a part.
  auto finish = record_from<q::StepFinishPart>(
      R"({"id":"p","sessionID":"s","messageID":"m","reason":"r","cost":1,"tokens":{"input":1,"output":1,"reasoning":1,"cache":{"read":1,"write":1}}})");
  // Set after reading because JSON has no text for these values. One is a direct field and the
  // other lies two levels down, so the check reaches the nested cache record as well.
  finish.cost = std::nan("");
  finish.tokens.cache.write = -INFINITY;
  // A value that is not finite becomes null in its usual place. The key is not dropped, and the
  // finite numbers around it are unaffected.
  EXPECT_EQ(
      text_of(app::write_part_to_value(q::Part{finish})),
      part(
          "step-finish",
          R"("reason":"r","cost":null,"tokens":{"input":1.0,"output":1.0,"reasoning":1.0,"cache":{"read":1.0,"write":null}})"));
  // The tokens of a step-finish part also go through the writer for assistant message tokens, and
  // that writer must give the same object when called on its own.
  EXPECT_EQ(text_of(app::write_assistant_message_tokens_to_value(finish.tokens)),
            R"({"input":1.0,"output":1.0,"reasoning":1.0,"cache":{"read":1.0,"write":null}})");
}

}  // namespace
