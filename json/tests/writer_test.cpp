// The compact writer: escapes, the shortest double forms and the field writers of request bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "json/src/json.h"

namespace {

TEST(Writer, WritesDoublesInTheirShortestForm) {
  // Whole numbers keep a ".0" so they read back as doubles. Fixed notation still holds at 1e15 and
  // 0.00001; 1e16 and 0.000001 switch to an exponent. NaN and infinity have no JSON form and
  // become null.
  const std::pair<double, std::string_view> cases[] = {
      {3.0, "3.0"},           {0.0, "0.0"},
      {-0.0, "-0.0"},         {0.5, "0.5"},
      {12.5, "12.5"},         {0.1, "0.1"},
      {1e6, "1000000.0"},     {1e15, "1000000000000000.0"},
      {1e16, "1e+16"},        {0.00001, "0.00001"},
      {0.000001, "1e-6"},     {1.5e20, "1.5e+20"},
      {5e-324, "5e-324"},     {-123456.789, "-123456.789"},
      {std::nan(""), "null"}, {std::numeric_limits<double>::infinity(), "null"},
  };
  for (auto [d, text] : cases) {
    std::string out;
    json::append_f64_or_null(out, d);
    EXPECT_EQ(out, text) << d;
  }
}

TEST(Writer, EscapesOnlyQuotesBackslashesAndControlCharacters) {
  std::string out;
  json::append_string(out, "q\"b\\t\tc\x01\x1b/\xc3\xa9\x7f\b\f\n\r");
  EXPECT_EQ(out, "\"q\\\"b\\\\t\\tc\\u0001\\u001b/\xc3\xa9\x7f\\b\\f\\n\\r\"");
}

TEST(Writer, WritesValuesCompactly) {
  json::Object o;
  o.set("s", "x");
  // The smallest 64-bit integer is spelled as a subtraction because its magnitude does not fit a
  // signed literal.
  o.set("n", json::Value(std::int64_t{-9223372036854775807 - 1}));
  o.set("u", json::Value(std::uint64_t{18446744073709551615u}));
  o.set("d", 3.0);
  o.set("nan", std::nan(""));
  o.set("a", json::Array{json::Value(), true, false, json::Value::object(), json::Value::array()});
  EXPECT_EQ(json::write(json::Value(std::move(o))),
            R"({"s":"x","n":-9223372036854775808,"u":18446744073709551615,"d":3.0,"nan":null,)"
            R"("a":[null,true,false,{},[]]})");
}

TEST(Writer, FieldWritersSeparateMembersAndWriteAbsentAsNull) {
  std::string out = "{";
  // One state goes through every call: the first field is written without a comma, and each later
  // one, null or not, puts a comma before itself. The caller adds both braces.
  json::ObjectState state = json::ObjectState::First;
  // The integer 2 is written as a double, hence 2.0 in the result.
  json::write_f64_field(out, state, "maxBudgetUsd", 2);
  json::write_optional_f64_field(out, state, "end", std::nullopt);
  json::write_i64_field(out, state, "start", -9223372036854775807 - 1);
  json::write_optional_i64_field(out, state, "retries", 3);
  json::write_optional_string_field(out, state, "name", std::string("a\"b"));
  json::write_optional_string_field(out, state, "id", std::nullopt);
  json::write_bool_field(out, state, "enabled", true);
  json::write_optional_bool_field(out, state, "noReply", std::nullopt);
  json::write_json_value_field(out, state, "schema", json::Value::object());
  out += '}';
  EXPECT_EQ(out, R"({"maxBudgetUsd":2.0,"end":null,"start":-9223372036854775808,"retries":3,)"
                 R"("name":"a\"b","id":null,"enabled":true,"noReply":null,"schema":{}})");
}

}  // namespace
