// The JSON text reader: values in their three number forms, and every syntax message with the
// line and column where reading stopped.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "json/src/json.h"

namespace {

// Reads the text and writes the value back, or gives the error with its position.
std::string round_trip(std::string_view text) {
  // The prefix lets one string comparison cover both outcomes and keeps a message from passing for
  // written JSON.
  auto v = json::parse(text);
  if (!v) return "error: " + v.error().to_string();
  return json::write(*v);
}

struct Case {
  std::string_view text;
  std::string_view expected;
};

// 18446744073709551615 is the largest unsigned 64-bit integer and stays exact; one more becomes a
// double. In the same way -9223372036854775808 stays an integer and one less does not. -0 turns
// into the double -0.0, as no integer form holds a negative zero. 1e-400 is too small for a double
// and reads as zero. A repeated key keeps its first place and takes its last value.
TEST(Reader, ReadsValues) {
  const Case cases[] = {
      {"null", "null"},
      {" \t\r\n true \n", "true"},
      {"[1,-2,3.5,-0,0]", "[1,-2,3.5,-0.0,0]"},
      {"18446744073709551615", "18446744073709551615"},
      {"18446744073709551616", "1.8446744073709552e+19"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"-9223372036854775809", "-9.223372036854776e+18"},
      {"1E2", "100.0"},
      {"1e-400", "0.0"},
      {"2.50", "2.5"},
      {R"({"b":1,"a":2,"b":3})", R"({"b":3,"a":2})"},
      {R"("\u00e9\/\"\\\b\f\n\r\t")", "\"\xc3\xa9/\\\"\\\\\\b\\f\\n\\r\\t\""},
      {R"("\uD83D\uDE00")", "\"\xf0\x9f\x98\x80\""},
      {R"({"\u0069d":[{}, []]})", R"({"id":[{},[]]})"},
  };
  for (const Case& c : cases) EXPECT_EQ(round_trip(c.text), c.expected) << c.text;
}

TEST(Reader, ReportsSyntaxErrorsWithTheirPosition) {
  const Case cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"x", "expected value at line 1 column 1"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"nulx", "expected ident at line 1 column 4"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"[1", "EOF while parsing a list at line 1 column 2"},
      {"[1,", "EOF while parsing a value at line 1 column 3"},
      {"[,1]", "expected value at line 1 column 2"},
      {R"({"a" 1})", "expected `:` at line 1 column 6"},
      {R"({"a")", "EOF while parsing an object at line 1 column 4"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {R"({"a":1,})", "trailing comma at line 1 column 8"},
      {R"({"a":1 "b":2})", "expected `,` or `}` at line 1 column 8"},
      {R"({"a":1)", "EOF while parsing an object at line 1 column 6"},
      {R"({"a":1,)", "EOF while parsing a value at line 1 column 7"},
      {"01", "invalid number at line 1 column 2"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"-a", "invalid number at line 1 column 2"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1.a", "invalid number at line 1 column 3"},
      {"1e", "EOF while parsing a value at line 1 column 2"},
      {"1ea", "invalid number at line 1 column 3"},
      {"1e400", "number out of range at line 1 column 5"},
      {"-1e400", "number out of range at line 1 column 6"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"\"a\nb\"",
       "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
      {"\"a\x01\"",
       "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {R"("\x")", "invalid escape at line 1 column 3"},
      {R"("\u12")", "EOF while parsing a string at line 1 column 6"},
      {R"("\u12x4")", "invalid escape at line 1 column 6"},
      {R"("\uDC00")", "lone leading surrogate in hex escape at line 1 column 7"},
      {R"("\uD800")", "unexpected end of hex escape at line 1 column 8"},
      {R"("\uD800\u0041")", "lone leading surrogate in hex escape at line 1 column 13"},
      {"\"\xff\"", "invalid unicode code point at line 1 column 3"},
      {"\"\xed\xa0\x80\"", "invalid unicode code point at line 1 column 5"},
      {"1 2", "trailing characters at line 1 column 3"},
      {"[] x", "trailing characters at line 1 column 4"},
      {"{\n  \"a\": x\n}", "expected value at line 2 column 8"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(round_trip(c.text), "error: " + std::string(c.expected)) << c.text;
}

// The 128th opening is refused as soon as it is read. With arrays that is byte 128; each {"a":
// takes 5 bytes, so the 128th brace is byte 127 * 5 + 1 = 636. The objects can stay unclosed,
// since reading never gets that far.
TEST(Reader, LimitsNestingTo127Levels) {
  std::string ok = std::string(127, '[') + std::string(127, ']');
  EXPECT_EQ(round_trip(ok), ok);
  std::string deep = std::string(128, '[') + std::string(128, ']');
  EXPECT_EQ(round_trip(deep), "error: recursion limit exceeded at line 1 column 128");
  std::string objects;
  for (int i = 0; i < 128; ++i) objects += "{\"a\":";
  EXPECT_EQ(round_trip(objects), "error: recursion limit exceeded at line 1 column 636");
}

TEST(Reader, NumbersKeepTheirForm) {
  auto v = json::parse("[5,-5,5.0,-0]");
  // Ends the test on a failed parse, since the next line dereferences v.
  ASSERT_TRUE(v);
  const json::Array& a = v->as_array();
  EXPECT_TRUE(a[0].is_u64());
  EXPECT_TRUE(a[1].is_i64());
  EXPECT_TRUE(a[2].is_f64());
  EXPECT_TRUE(a[3].is_f64());
  // -0.0 compares equal to 0.0, so the sign bit is what tells them apart.
  EXPECT_TRUE(std::signbit(a[3].as_f64()));
}

// skip_value checks a value's syntax with no nesting limit: 100001 levels go through. Its answers
// differ from those of parse in places: [1,] gives "expected value" in place of "trailing comma",
// {"a":1,} asks for a string key, and 1e400 is accepted though parse finds it out of range.
TEST(Reader, SkipsValuesOfAnyDepthWithoutLevels) {
  std::string deep = "[" + std::string(100000, '[') + std::string(100000, ']') + ",1]";
  json::Reader r(deep);
  ASSERT_TRUE(r.skip_value());
  EXPECT_TRUE(r.finish());
  const Case cases[] = {
      {R"({"a":[1,{"b":"c"}],"d":null})", ""},
      {"[1,]", "expected value at line 1 column 4"},
      {R"({"a":1,})", "key must be a string at line 1 column 8"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {R"({"a" 1})", "expected `:` at line 1 column 6"},
      {"1e400", ""},
      {"[tru]", "expected ident at line 1 column 5"},
      {R"("\q")", "invalid escape at line 1 column 3"},
      {"[", "EOF while parsing a list at line 1 column 1"},
      {"[1", "EOF while parsing a list at line 1 column 2"},
  };
  for (const Case& c : cases) {
    json::Reader s(c.text);
    auto result = s.skip_value();
    // An empty expected text stands for success.
    EXPECT_EQ(result ? std::string() : result.error().to_string(), c.expected) << c.text;
  }
}

TEST(Reader, DescribesFoundValues) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"null", "null"},
      {"true", "boolean `true`"},
      {"-5", "integer `-5`"},
      {"18446744073709551615", "integer `18446744073709551615`"},
      {"2.0", "floating point `2.0`"},
      {"1e300", "floating point `1e+300`"},
      {R"("a\"b\\c\td\u0000\u001b'")", R"(string "a\"b\\c\td\0\u{1b}'")"},
      {"[]", "sequence"},
      {"{}", "map"},
  };
  // The result of parse is dereferenced unchecked, so every text here must be valid JSON.
  for (auto [text, found] : cases) EXPECT_EQ(json::describe(*json::parse(text)), found) << text;
}

}  // namespace
