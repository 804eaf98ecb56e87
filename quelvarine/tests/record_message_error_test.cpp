// Message errors: the six kinds chosen by "name", their data records in both forms, the union
// keeping what does not read, and every kind written as exactly "name" then "data".
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "json/src/json.h"
#include "quelvarine/src/gen/api/message_error.h"
#include "quelvarine/tests/support/record_outcome.h"

namespace quelvarine {
namespace {

using namespace test_support;

// Checks the MessageError union from both sides: a text that fits a kind must become that kind,
// and one that fits none must be kept and written back as it came. This helper reads one text as a
// value and as text, checks the alternative and the written form, and requires the two results to
// be equal. The tables then read the records without the union, where a misfit is an error and not
// a kept value. The last test builds errors in code and writes them by several routes.
template <class T>
void expect_kind(std::string_view text, std::string_view expected) {
  auto error = records::read_value<MessageError>(parsed(text));
  ASSERT_TRUE(error && std::holds_alternative<T>(*error)) << text;
  EXPECT_EQ(written(*error), expected) << text;
  EXPECT_EQ(*records::read_text<MessageError>(text), *error) << text;
}

TEST(RecordMessageError, EveryKind) {
  // The input has its keys in reverse on both levels, so the output order must come from the
  // writer. It also shows that the kind is found when "name" comes after "data".
  expect_kind<ProviderAuthError>(
      R"({"data":{"message":"no key","providerID":"p"},"name":"ProviderAuthError"})",
      R"({"name":"ProviderAuthError","data":{"providerID":"p","message":"no key"}})");
  expect_kind<UnknownError>(R"({"name":"UnknownError","data":{"message":"m"}})",
                            R"({"name":"UnknownError","data":{"message":"m"}})");
  // The data record has no fields, but its key is still written, as an empty object.
  expect_kind<MessageOutputLengthError>(R"({"name":"MessageOutputLengthError","data":{}})",
                                        R"({"name":"MessageOutputLengthError","data":{}})");
  // The array form works inside the union too: the one element of data is the message.
  expect_kind<MessageAbortedError>(
      R"({"name":"MessageAbortedError","data":["stopped"]})",
      R"({"name":"MessageAbortedError","data":{"message":"stopped"}})");
  expect_kind<ApiError>(R"({"name":"APIError","data":{"message":"m","isRetryable":false}})",
                        R"({"name":"APIError","data":{"message":"m","isRetryable":false}})");
  // The record's own keys are put in a fixed order, but the entries of responseHeaders stay as
  // they came, b before a. An empty metadata map is set, not absent, and is written as {}. The
  // status code is a floating point number, so 429 becomes 429.0.
  expect_kind<ApiError>(
      R"({"name":"APIError","data":{"responseHeaders":{"b":"1","a":"2"},"message":"m","statusCode":429,"isRetryable":true,"responseBody":"x","metadata":{}}})",
      R"({"name":"APIError","data":{"message":"m","statusCode":429.0,"isRetryable":true,"responseHeaders":{"b":"1","a":"2"},"responseBody":"x","metadata":{}}})");
  expect_kind<StructuredOutputError>(
      R"({"name":"StructuredOutputError","data":{"message":"m","retries":3}})",
      R"({"name":"StructuredOutputError","data":{"message":"m","retries":3.0}})");
}

TEST(RecordMessageError, RecordErrors) {
  // The positions of ApiErrorData start with message, statusCode, isRetryable. Both ["m"] and
  // ["m",429] report length 2, because the optional status may be missing and the third position
  // may not. The error records count one element, as their name is not a field; reading them
  // directly does not ask for it. MessageAbortedError names UnknownErrorData in its error because
  // the two kinds share that data record.
  const ReadCase cases[] = {
      {&from_value<ApiErrorData>, R"(["m"])",
       "error: invalid length 2, expected struct ApiErrorData with 6 elements"},
      {&from_value<ApiErrorData>, R"(["m",429])",
       "error: invalid length 2, expected struct ApiErrorData with 6 elements"},
      {&from_value<ApiErrorData>, "[]",
       "error: invalid length 0, expected struct ApiErrorData with 6 elements"},
      {&from_value<ApiErrorData>, R"(["m",null,true])", R"({"message":"m","isRetryable":true})"},
      {&from_value<ApiErrorData>, "{}", "error: missing field `message`"},
      {&from_value<ApiErrorData>, R"({"message":"m"})", "error: missing field `isRetryable`"},
      {&from_value<ApiErrorData>, R"({"message":"m","isRetryable":true,"responseHeaders":{"a":5}})",
       "error: invalid type: integer `5`, expected a string"},
      {&from_value<ApiErrorData>, R"({"message":"m","isRetryable":true,"metadata":[]})",
       "error: invalid type: sequence, expected a map"},
      {&from_value<ApiError>, "[]",
       "error: invalid length 0, expected struct ApiError with 1 element"},
      {&from_value<ApiError>, R"({"name":"APIError"})", "error: missing field `data`"},
      {&from_value<ApiError>, R"({"data":5})",
       "error: invalid type: integer `5`, expected struct ApiErrorData"},
      {&from_value<MessageAbortedError>, R"({"data":5})",
       "error: invalid type: integer `5`, expected struct UnknownErrorData"},
      {&from_value<MessageOutputLengthError>, R"({"data":null})",
       "error: invalid type: null, expected struct MessageOutputLengthErrorData"},
      {&from_value<MessageOutputLengthError>, R"({"data":[]})", R"({"data":{}})"},
      {&from_value<UnknownError>, R"({"data":{}})", "error: missing field `message`"},
      {&from_value<UnknownError>, "[]",
       "error: invalid length 0, expected struct UnknownError with 1 element"},
      {&from_value<ProviderAuthErrorData>, "{}", "error: missing field `providerID`"},
      {&from_value<ProviderAuthError>, R"({"data":"x"})",
       "error: invalid type: string \"x\", expected struct ProviderAuthErrorData"},
      {&from_value<StructuredOutputErrorData>, R"({"retries":3})",
       "error: missing field `message`"},
      {&from_value<StructuredOutputErrorData>, R"(["m",3.0])", R"({"message":"m","retries":3.0})"},
      {&from_value<StructuredOutputError>, R"({"data":[]})",
       "error: invalid length 0, expected struct StructuredOutputErrorData with 2 elements"},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(c.read(c.text), c.expected) << c.text;
}

TEST(RecordMessageError, UnionKeepsWhatDoesNotRead) {
  // The name is compared exactly, so "ApiError" is unknown where "APIError" is a kind. A known
  // name does not help if its data fails: one wrong isRetryable keeps the whole object raw, not
  // just the bad field.
  const std::string_view kept[] = {
      R"({"name":"ApiError","data":{"message":"m","isRetryable":false}})",
      R"({"name":"APIError","data":{"message":"m","isRetryable":"no"}})",
      R"({"name":"APIError"})",
      R"({"name":"UnknownError"})",
      R"({"name":"UnknownError","data":{}})",
      R"({"data":{"message":"m"}})",
      R"({"name":null,"data":{"message":"m"}})",
      R"("boom")",
      "5",
  };
  for (std::string_view text : kept) {
    auto error = records::read_value<MessageError>(parsed(text));
    ASSERT_TRUE(error) << text;
    // The alternative is checked as well as the text, since a kind that was read could write the
    // same text.
    EXPECT_TRUE(std::holds_alternative<Other>(*error)) << text;
    EXPECT_EQ(written(*error), text);
    EXPECT_EQ(from_text<MessageError>(text), text);
  }
  // Keeping applies to well-formed JSON only. This text ends inside data, so there is no whole
  // value to keep, and the error stands at its last character, column 27.
  EXPECT_EQ(from_text<MessageError>(R"({"name":"APIError","data":{)"),
            "error: EOF while parsing an object at line 1 column 27");
}

TEST(RecordMessageError, ApiErrorWrittenWithItsName) {
  ApiError error;
  error.data.message = "rate limited";
  // The number is stored as floating point and so is written as 404.0. The retry flag is left at
  // its default, yet it appears as false because it is a required field.
  error.data.status_code = 404;
  error.data.response_headers = records::Map<std::string>{{{"retry-after", "3"}}};
  constexpr std::string_view kWritten =
      R"({"name":"APIError","data":{"message":"rate limited","statusCode":404.0,"isRetryable":false,"responseHeaders":{"retry-after":"3"}}})";
  EXPECT_EQ(written(error), kWritten);
  // ApiError writes its name even outside the union, so the union must not add a second one. The
  // text therefore has to be the same with and without the wrapping.
  EXPECT_EQ(written(MessageError(error)), kWritten);
  EXPECT_EQ(records::write_text(MessageError(error)), kWritten);
  // This kind is wrapped because its record alone writes only data, as the table of record errors
  // shows; here the union supplies the name.
  EXPECT_EQ(written(MessageError(MessageOutputLengthError{})),
            R"({"name":"MessageOutputLengthError","data":{}})");
}

}  // namespace
}  // namespace quelvarine
