#pragma once
// What reading a record gave, as one string a table of cases can hold: the record written back,
// or "error: " and the reader's message (`outcome` uses both writers, which must agree), and the
// rows of those tables.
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

// The record written back by the text writer alone, or "error: " and the message.
template <class T>
std::string written_or_error(const std::expected<T, json::Error>& r) {
  return r ? records::write_text(*r) : "error: " + r.error().to_string();
}

template <class T>
std::string read_back(std::string_view text) {
  return written_or_error(records::read_text<T>(text));
}

// A text and what reading it must give.
struct Case {
  std::string text;
  std::string expected;
};

// A row of a table that mixes record types: the reader of the row's type (read_back<T>,
// from_text<T> …), a text and what reading it must give.
struct ReadCase {
  std::string (*read)(std::string_view);
  std::string text;
  std::string expected;
};

// A text the reader must refuse with `message`, stopping just after the last `stop`.
struct Failure {
  std::string text;
  std::string message;
  std::string_view stop;

  std::string expected() const { return "error: " + message + at(text, stop); }
};

}  // namespace quelvarine::test_support
