#pragma once
// What reading a record gave, as one string a table of cases can hold: the record written back,
// or "error: " and the reader's message. Both writers are used and must agree.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "json/src/json.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine::test_support {

inline json::Value parsed(std::string_view text) { return *json::parse(text); }

// The record through the value writer, as compact text.
template <class T>
std::string written(const T& v) {
  return json::write(records::write_value(v));
}

template <class T>
std::string outcome(const std::expected<T, json::Error>& r) {
  if (!r) return "error: " + r.error().to_string();
  std::string text = records::write_text(*r);
  EXPECT_EQ(written(*r), text) << "the text and value writers disagree";
  return text;
}

template <class T>
std::string from_text(std::string_view text) {
  return outcome(records::read_text<T>(text));
}

template <class T>
std::string from_value(std::string_view text) {
  return outcome(records::read_value<T>(parsed(text)));
}

// Where a text reader stopped: the column just after the last occurrence of `stop`.
inline std::string at(const std::string& text, std::string_view stop) {
  return " at line 1 column " + std::to_string(text.rfind(stop) + stop.size());
}

}  // namespace quelvarine::test_support
