// Messages, message errors and file diffs as JSON values: the role or name first, optional keys
// only when held, integers where the record holds integers, and what could not be read kept.
#include <gtest/gtest.h>

#include <cmath>

#include "app/src/values/record_writers.h"
#include "app/tests/support/values_support.h"
#include "quelvarine/src/gen/api/event.h"
#include "quelvarine/src/gen/api/file_diff.h"
#include "quelvarine/src/gen/api/message.h"

namespace {

using namespace values_test;
namespace q = quelvarine;

// Already in the writer's form, with its key order and `1.0` for the time, so it can serve as
// expected output and, in the event test, as input that must come back unchanged.
const std::string kUser =
    R"({"role":"user","id":"m","sessionID":"s","time":{"created":1.0},"agent":"build","model":{"providerID":"p","modelID":"x"}})";
// The assistant keys that follow `time`. It has no leading comma and no closing brace, so callers
// can add keys after it. Tests also cut it at `"cost"` to insert `summary` or to swap the cost, so
// that key must occur once.
const std::string kAssistantTail =
    R"("parentID":"u","modelID":"x","providerID":"p","mode":"build","agent":"build","path":{"cwd":"/c","root":"/r"},"cost":0.0,"tokens":{"input":0.0,"output":0.0,"reasoning":0.0,"cache":{"read":0.0,"write":0.0}})";

TEST(MessageValues, UserMessages) {
  // Each case pairs the JSON to read with the exact text to be written, so key order and number
  // form both count. Times and `maxBudgetUsd` come out as doubles (2 becomes 2.0), while
  // `maxSteps` and the format's `retries` stay integers. `tools` keeps the order given, b before
  // a. In the last case the format has no `type`, yet `json_schema` is written.
  const Case cases[] = {
      {R"({"model":{"modelID":"x","providerID":"p"},"agent":"build","time":{"created":1},"sessionID":"s","id":"m","role":"user"})",
       kUser},
      {R"({"role":"user","id":"m","sessionID":"s","time":{"created":1},"agent":"a","model":{"providerID":"p","modelID":"x"},
          "fallbackModel":"f","maxBudgetUsd":2,"maxSteps":-1,"format":{"schema":{},"type":"json_schema"},"variant":"v",
          "tools":{"b":false,"a":true},"systemOverride":"o","system":"y","summary":{"diffs":[]}})",
       R"({"role":"user","id":"m","sessionID":"s","time":{"created":1.0},"summary":{"diffs":[]},"agent":"a","model":{"providerID":"p","modelID":"x"},"system":"y","systemOverride":"o","tools":{"b":false,"a":true},"variant":"v","format":{"type":"json_schema","schema":{}},"maxSteps":-1,"maxBudgetUsd":2.0,"fallbackModel":"f"})"},
      {R"({"role":"user","id":"m","sessionID":"s","time":{"created":1},"agent":"a","model":{"providerID":"p","modelID":"x"},
          "maxSteps":5,"format":{"retries":2,"name":"n","schema":{"type":"object","properties":{"a":{}}}},
          "summary":{"diffs":[{"file":"f","before":"","after":"x","additions":1,"deletions":0}],"body":"b","title":"t"}})",
       R"({"role":"user","id":"m","sessionID":"s","time":{"created":1.0},"summary":{"title":"t","body":"b","diffs":[{"file":"f","before":"","after":"x","additions":1.0,"deletions":0.0}]},"agent":"a","model":{"providerID":"p","modelID":"x"},"format":{"type":"json_schema","schema":{"type":"object","properties":{"a":{}}},"name":"n","retries":2},"maxSteps":5})"},
  };
  expect_written<q::Message>(cases, app::write_message_to_value);
}

TEST(MessageValues, AssistantMessages) {
  const std::string head = R"({"role":"assistant","id":"m","sessionID":"s",)";
  // The time is the integer 1 here, so the first case shows it turning into 1.0 while the rest of
  // the text stays the same.
  const std::string bare = head + R"("time":{"created":1},)" + kAssistantTail + "}";
  // `summary` belongs between `agent`, `path` and the cost, so the expected text splits the shared
  // tail at `"cost"` and puts the key there, even for a held false. `structured` may be an array,
  // a string or an object and keeps its own number forms: 1 stays 1 beside -2.5, unlike the
  // record's double fields.
  const Case cases[] = {
      {bare, head + R"("time":{"created":1.0},)" + kAssistantTail + "}"},
      {head +
           R"("time":{"completed":2,"created":1},"error":{"data":{"message":"m"},"name":"UnknownError"},)" +
           kAssistantTail + R"(,"structured":[1,"a",-2.5],"finish":"stop","summary":false})",
       head +
           R"("time":{"created":1.0,"completed":2.0},"error":{"name":"UnknownError","data":{"message":"m"}},)" +
           kAssistantTail.substr(0, kAssistantTail.find(R"("cost")")) + R"("summary":false,)" +
           kAssistantTail.substr(kAssistantTail.find(R"("cost")")) +
           R"(,"finish":"stop","structured":[1,"a",-2.5]})"},
      {head + R"("time":{"created":1},)" + kAssistantTail + R"(,"structured":"text"})",
       head + R"("time":{"created":1.0},)" + kAssistantTail + R"(,"structured":"text"})"},
      {head + R"("time":{"created":1},)" + kAssistantTail + R"(,"structured":{"n":3}})",
       head + R"("time":{"created":1.0},)" + kAssistantTail + R"(,"structured":{"n":3}})"},
      // A role not known stays as it came.
      {R"({"role":"system","id":"m","n":1})", R"({"role":"system","id":"m","n":1})"},
  };
  expect_written<q::Message>(cases, app::write_message_to_value);

  // Keeps the opening brace and resumes at `"id"`, which cuts the role out of the text. The
  // concrete record is read without a role, so the role in the output below has to come from the
  // writer.
  auto message =
      record_from<q::AssistantMessage>(bare.substr(0, 1) + bare.substr(bare.find(R"("id")")));
  // JSON text cannot express infinity or NaN, so the values are set on the record after reading.
  // `completed` now holds a value, so its key must appear as null instead of being left out.
  message.cost = INFINITY;
  message.time.completed = std::nan("");
  // Builds the expected text from the tail up to `"cost"`, a null cost, and the tail again from
  // `"tokens"`, so that nothing but the cost differs in that stretch.
  EXPECT_EQ(text_of(app::write_message_to_value(q::Message{message})),
            head + R"("time":{"created":1.0,"completed":null},)" +
                kAssistantTail.substr(0, kAssistantTail.find(R"("cost")")) + R"("cost":null,)" +
                kAssistantTail.substr(kAssistantTail.find(R"("tokens")")) + "}");
}

TEST(MessageValues, ErrorsAreANameAndTheirData) {
  // The name comes first and the data keys have a fixed order per error, such as `providerID`
  // before `message`. `retries` is a double here, so 2 becomes 2.0, although the same key in a
  // message format stays an integer. The output length error keeps a message if its data has one.
  // The last name is not a known one, so the whole object stays as given, with `data` still first
  // and `extra` kept.
  const Case cases[] = {
      {R"({"data":{"isRetryable":true,"message":"m"},"name":"APIError"})",
       R"({"name":"APIError","data":{"message":"m","isRetryable":true}})"},
      {R"({"name":"ProviderAuthError","data":{"message":"m","providerID":"p"}})",
       R"({"name":"ProviderAuthError","data":{"providerID":"p","message":"m"}})"},
      {R"({"name":"UnknownError","data":{"message":""}})",
       R"({"name":"UnknownError","data":{"message":""}})"},
      {R"({"name":"MessageOutputLengthError","data":{}})",
       R"({"name":"MessageOutputLengthError","data":{}})"},
      {R"({"name":"MessageOutputLengthError","data":{"message":"long"}})",
       R"({"name":"MessageOutputLengthError","data":{"message":"long"}})"},
      {R"({"name":"MessageAbortedError","data":{"message":"stop"}})",
       R"({"name":"MessageAbortedError","data":{"message":"stop"}})"},
      {R"({"name":"StructuredOutputError","data":{"retries":2,"message":"m"}})",
       R"({"name":"StructuredOutputError","data":{"message":"m","retries":2.0}})"},
      {R"({"data":{"n":1},"name":"QuotaError","extra":[1]})",
       R"({"data":{"n":1},"name":"QuotaError","extra":[1]})"},
  };
  expect_written<q::MessageError>(cases, app::write_message_error_to_value);
}

TEST(MessageValues, FileDiffsAndTheMessageEvent) {
  // Line counts are written as doubles, and an empty `before` is still written. `beforeUnknown`
  // appears in the output just for the input that gives it.
  const Case diffs[] = {
      {R"({"deletions":2,"additions":1,"after":"b","before":"a","file":"f"})",
       R"({"file":"f","before":"a","after":"b","additions":1.0,"deletions":2.0})"},
      {R"({"file":"f","before":"","after":"b","additions":1,"deletions":0,"beforeUnknown":true})",
       R"({"file":"f","before":"","after":"b","additions":1.0,"deletions":0.0,"beforeUnknown":true})"},
  };
  expect_written<q::FileDiff>(diffs, app::write_file_diff_to_value);

  // The user message is already in written form, so input and expected text are the same. This
  // checks that the event wraps the message under `info` and leaves it otherwise unchanged.
  const Case events[] = {{R"({"info":)" + kUser + "}", R"({"info":)" + kUser + "}"}};
  expect_written<q::EventMessageUpdatedProperties>(
      events, app::write_event_message_updated_properties_to_value);
}

}  // namespace
