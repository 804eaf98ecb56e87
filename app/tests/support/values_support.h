#pragma once
// Helpers of the records-as-values tests: records made from their JSON text, and a writer's result
// as compact text, so that cases compare exact texts (3.0 and 3 differ).
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/src/values/value_writer.h"
#include "json/src/json.h"
#include "quelvarine/src/gen/api/record.h"

namespace values_test {

// The record read from its text; a text that does not read fails the test.
template <class T>
T record_from(std::string_view text) {
  auto read = quelvarine::records::read_text<T>(text);
  EXPECT_TRUE(read.has_value()) << text << ": " << (read ? "" : read.error().message);
  return read ? std::move(*read) : T{};
}

inline std::string text_of(const app::ValueResult& result) {
  return result ? json::write(*result) : "error: " + result.error().message;
}

// A text case: the record read from `text` is written as `expected`.
struct Case {
  std::string text;
  std::string expected;
};

// Every case read as T and written back by `writer`.
template <class T, class Writer>
void expect_written(const Case* begin, const Case* end, Writer writer) {
  for (const Case* c = begin; c != end; ++c)
    EXPECT_EQ(text_of(writer(record_from<T>(c->text))), c->expected) << c->text;
}

template <class T, std::size_t N, class Writer>
void expect_written(const Case (&cases)[N], Writer writer) {
  expect_written<T>(cases, cases + N, writer);
}

// A JSON value from its text; a text that does not parse fails the test.
inline json::Value value_of(std::string_view text) {
  auto v = json::parse(text);
  EXPECT_TRUE(v.has_value()) << text;
  return v ? std::move(*v) : json::Value();
}

// A reader's message for the value of a text, or "" when it reads.
template <class Reader>
std::string failure_of(Reader reader, std::string_view text) {
  auto read = reader(value_of(text));
  return read ? "" : read.error().message;
}

struct Failure {
  std::string text;
  std::string message;
};

}  // namespace values_test
