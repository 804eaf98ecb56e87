// Records read from JSON text in one pass: the keyed and positional forms, optional and required
// fields, numbers, strings, skipped keys, and every message with its line and column.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/src/json.h"
#include "quelvarine/src/gen/api/codec.h"
#include "quelvarine/src/gen/api/remote_bridge_device.h"
#include "quelvarine/src/gen/api/session.h"
#include "quelvarine/tests/support/record_outcome.h"

namespace quelvarine {
namespace {

using test_support::Case;
using test_support::read_back;

// One field of each kind, for the value readers.
struct Sample {
  // Required, yet null is a valid value for it: `"any":null` is read and written as null, while
  // leaving the key out is an error.
  json::Value any;
  std::int64_t i = 0;
  std::optional<double> d;
  std::optional<std::uint64_t> u;
  std::optional<std::string> s;
  // Holds the same kind of value as `any`, but being optional it takes null as absent, so
  // `"maybe":null` is not written back.
  std::optional<json::Value> maybe;
  // A repeated key inside a map is data and not a repeated field: `b`, `a`, `b` keeps the last
  // value of `b` in its first place, giving `{"b":"3","a":"2"}`.
  std::optional<records::Map<std::string>> map;
  std::optional<std::vector<std::string>> list;
  std::optional<bool> b;
  std::optional<LogLevel> level;
};
// Ties each member to its JSON key; a member added to the struct needs an entry here too before it
// can be read or written.
QV_RECORD(Sample, field<&Sample::any>("any"), field<&Sample::i>("i"), field<&Sample::d>("d"),
          field<&Sample::u>("u"), field<&Sample::s>("s"), field<&Sample::maybe>("maybe"),
          field<&Sample::map>("map"), field<&Sample::list>("list"), field<&Sample::b>("b"),
          field<&Sample::level>("level"));

// The columns in the messages below depend on this exact text. It is 103 characters long, its time
// object starts at column 78, and text added before the last brace starts at column 103. Changing
// its length shifts those columns.
constexpr std::string_view kSession =
    R"({"id":"s1","projectID":"p","directory":"/w","title":"t","version":"1","time":{"created":1,"updated":2}})";
const std::string kSessionWritten =
    R"({"id":"s1","projectID":"p","directory":"/w","title":"t","version":"1","time":{"created":1.0,"updated":2.0}})";

// Puts `extra`, with its leading comma, before the final brace. `,"parentID":5` then fills columns
// 103 to 115, which is why the error for the `5` is at 115.
std::string session_with(std::string_view extra) {
  std::string s(kSession);
  s.insert(s.size() - 1, extra);
  return s;
}

std::string written_with(std::string_view extra) {
  std::string s(kSessionWritten);
  s.insert(s.size() - 1, extra);
  return s;
}

// Replaces the whole time object. The literal used for the length has to match the object in
// `kSession` character for character, or the cut would leave part of it behind or take the closing
// brace.
std::string session_time(std::string_view time) {
  std::string s(kSession);
  s.replace(s.find(R"({"created")"), std::string_view(R"({"created":1,"updated":2})").size(), time);
  return s;
}

TEST(RecordText, Session) {
  // Goes under an unknown key to show that a nested value is skipped as a whole.
  std::string nested20 = std::string(20, '[') + "{}" + std::string(20, ']');
  const std::pair<std::string, std::string> cases[] = {
      {std::string(kSession), kSessionWritten},
      {session_with(R"(,"parentID":null)"), kSessionWritten},
      {session_with(R"(,"parentID":5)"),
       "error: invalid type: integer `5`, expected a string at line 1 column 115"},
      {session_with(R"(,"title":"u")"), "error: duplicate field `title` at line 1 column 110"},
      {session_with(R"(,"parentID":null,"parentID":"x")"),
       "error: duplicate field `parentID` at line 1 column 129"},
      {R"({"title":"t","id":"s1"})", "error: missing field `projectID` at line 1 column 23"},
      {R"({"id":"s1","title":5})",
       "error: invalid type: integer `5`, expected a string at line 1 column 20"},
      {session_with(R"(,"ProjectID":1)"), kSessionWritten},
      {session_with(R"(,"x":)" + nested20), kSessionWritten},
      {session_with(R"(,"x":[1,})"), "error: expected value at line 1 column 111"},
      {session_time("null"),
       "error: invalid type: null, expected struct SessionTime at line 1 column 81"},
      {session_time(R"("x")"),
       "error: invalid type: string \"x\", expected struct SessionTime at line 1 column 80"},
      {session_time("[]"),
       "error: invalid length 0, expected struct SessionTime with 4 elements at line 1 column 79"},
      {session_time("[1]"),
       "error: invalid length 1, expected struct SessionTime with 4 elements at line 1 column 80"},
      {session_time("[1,2,null,4]"),
       kSessionWritten.substr(0, kSessionWritten.size() - 2) + R"(,"archived":4.0}})"},
      {session_time(R"({"created":1})"), "error: missing field `updated` at line 1 column 90"},
      {session_with(R"(,"permissionMode":"plan")"), written_with(R"(,"permissionMode":"plan")")},
      {session_with(R"(,"permissionMode":5)"),
       "error: data did not match any variant of untagged enum PermissionMode at line 1 column "
       "122"},
      {session_with(R"(,"\u0069d":"again")"), "error: duplicate field `id` at line 1 column 112"},
      {std::string(kSession) + " x", "error: trailing characters at line 1 column 105"},
      {"null", "error: invalid type: null, expected struct Session at line 1 column 4"},
      {"", "error: EOF while parsing a value at line 1 column 0"},
      {"{\n\"id\": \"s1\",\n\"title\": 5}",
       "error: invalid type: integer `5`, expected a string at line 3 column 10"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(read_back<Session>(text), expected) << text;
}

TEST(RecordText, PositionalForm) {
  // What follows the fifth element decides the message: a comma and another value is `trailing
  // characters`, placed at that value, while a comma and `]` is `trailing comma`. `["d1"]` reports
  // length 2 and not 1, because the optional `name` counts as absent and reading stops at the
  // required `createdAt`.
  const Case cases[] = {
      {R"(["d1"])",
       "error: invalid length 2, expected struct RemoteBridgeDevice with 5 elements at line 1 "
       "column 6"},
      {R"(["d1", null, 5])", R"({"id":"d1","createdAt":5.0})"},
      {R"(["d1", "n", 5, 6, 7])",
       R"({"id":"d1","name":"n","createdAt":5.0,"lastSeenAt":6.0,"revokedAt":7.0})"},
      {R"(["d1", null, 5, 6, 7, 8])", "error: trailing characters at line 1 column 23"},
      {R"(["d1", null, 5, 6, 7,])", "error: trailing comma at line 1 column 22"},
      {R"(["d1", null, 5, 6, 7)", "error: EOF while parsing a list at line 1 column 20"},
      {R"(["d1" null])", "error: expected `,` or `]` at line 1 column 7"},
      {R"([])",
       "error: invalid length 0, expected struct RemoteBridgeDevice with 5 elements at line 1 "
       "column 2"},
      {R"("d1")",
       "error: invalid type: string \"d1\", expected struct RemoteBridgeDevice at line 1 column 4"},
      {R"(["d1", null, "5"])",
       "error: invalid type: string \"5\", expected f64 at line 1 column 16"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(read_back<RemoteBridgeDevice>(c.text), c.expected) << c.text;
}

TEST(RecordText, ValueKinds) {
  // Integer fields go by how a number is written: `1.0`, `1e3` and `-0` count as floating point
  // and have the wrong type, while `9223372036854775808` is an integer one past the i64 maximum
  // and so an invalid value. The f64 field takes the integer `7` and writes `7.0`. A wrong scalar
  // is reported at its last character, a wrong object or list at the character before it. The bad
  // `level` is placed at the `5` itself as a comma follows; in the `permissionMode` case above, a
  // brace follows and the column is the brace's.
  const Case cases[] = {
      {R"({"any":0,"i":9223372036854775807})", R"({"any":0,"i":9223372036854775807})"},
      {R"({"any":0,"i":-9223372036854775808})", R"({"any":0,"i":-9223372036854775808})"},
      {R"({"any":0,"i":9223372036854775808})",
       "error: invalid value: integer `9223372036854775808`, expected i64 at line 1 column 32"},
      {R"({"any":0,"i":1.0})",
       "error: invalid type: floating point `1.0`, expected i64 at line 1 column 16"},
      {R"({"any":0,"i":-0})",
       "error: invalid type: floating point `-0.0`, expected i64 at line 1 column 15"},
      {R"({"any":0,"i":1e3})",
       "error: invalid type: floating point `1000.0`, expected i64 at line 1 column 16"},
      {R"({"any":0,"i":"5"})",
       "error: invalid type: string \"5\", expected i64 at line 1 column 16"},
      {R"({"any":0,"i":1,"u":-1})",
       "error: invalid value: integer `-1`, expected u64 at line 1 column 21"},
      {R"({"any":0,"i":1,"u":18446744073709551615})",
       R"({"any":0,"i":1,"u":18446744073709551615})"},
      {R"({"any":0,"i":1,"d":7})", R"({"any":0,"i":1,"d":7.0})"},
      {R"({"any":0,"i":1,"d":1e400})", "error: number out of range at line 1 column 24"},
      {R"({"any":0,"i":1,"d":true})",
       "error: invalid type: boolean `true`, expected f64 at line 1 column 23"},
      {R"({"any":0,"i":1,"s":5})",
       "error: invalid type: integer `5`, expected a string at line 1 column 20"},
      {R"({"any":0,"i":1,"s":{}})",
       "error: invalid type: map, expected a string at line 1 column 19"},
      {R"({"any":0,"i":1,"s":nu)", "error: EOF while parsing a value at line 1 column 21"},
      {R"({"any":0,"i":1,"s":nulx})", "error: expected ident at line 1 column 23"},
      {R"({"any":0,"i":1,"s":"\u00e9"})", "{\"any\":0,\"i\":1,\"s\":\"\xc3\xa9\"}"},
      {"{\"any\":0,\"i\":1,\"s\":\"a\nb\"}",
       "error: control character (\\u0000-\\u001F) found while parsing a string at line 2 column "
       "0"},
      {R"({"any":null,"i":1,"maybe":null})", R"({"any":null,"i":1})"},
      {R"({"i":1})", "error: missing field `any` at line 1 column 7"},
      {R"({"any":0,"i":1,"map":{"b":"1","a":"2","b":"3"}})",
       R"({"any":0,"i":1,"map":{"b":"3","a":"2"}})"},
      {R"({"any":0,"i":1,"map":{"a":1}})",
       "error: invalid type: integer `1`, expected a string at line 1 column 27"},
      {R"({"any":0,"i":1,"map":[]})",
       "error: invalid type: sequence, expected a map at line 1 column 21"},
      {R"({"any":0,"i":1,"list":{}})",
       "error: invalid type: map, expected a sequence at line 1 column 22"},
      {R"({"any":0,"i":1,"list":[]})", R"({"any":0,"i":1,"list":[]})"},
      {R"({"any":0,"i":1,"list":["a",]})", "error: trailing comma at line 1 column 28"},
      {R"({"any":0,"i":1,"list":["a" "b"]})", "error: expected `,` or `]` at line 1 column 28"},
      {R"({"any":0,"i":1,"list":["a",2]})",
       "error: invalid type: integer `2`, expected a string at line 1 column 28"},
      {R"({"any":0,"i":1,"b":"true"})",
       "error: invalid type: string \"true\", expected a boolean at line 1 column 25"},
      {R"({"any":0,"i":1,"level":"debug"})", R"({"any":0,"i":1,"level":"debug"})"},
      {R"({"any":0,"i":1,"level":"\u0044EBUG"})", R"({"any":0,"i":1,"level":"DEBUG"})"},
      {R"({"any":0,"i":1,"level":{"WARN":null}})", R"({"any":0,"i":1,"level":"WARN"})"},
      {R"({"any":0,"i":1,"level":5,"b":true})",
       "error: data did not match any variant of untagged enum LogLevel at line 1 column 24"},
      {R"({"any":0,"i":1,"level":null})", R"({"any":0,"i":1})"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_back<Sample>(c.text), c.expected) << c.text;
}

TEST(RecordText, NestingIsCountedOverTheWholeText) {
  // Wraps `inner` nested arrays in the record's own object, so the depth of the text is `inner`
  // plus one.
  auto body = [](int inner) {
    return R"({"i":1,"any":)" + std::string(static_cast<std::size_t>(inner), '[') +
           std::string(static_cast<std::size_t>(inner), ']') + "}";
  };
  // 126 arrays and the object make 127 levels, the deepest text accepted; one more array makes 128
  // and is refused.
  EXPECT_TRUE(records::read_text<Sample>(body(126)));
  EXPECT_EQ(records::read_text<Sample>(body(127)).error().message, "recursion limit exceeded");
  // Skipped values take no levels.
  std::string skipped =
      R"({"i":1,"any":0,"x":)" + std::string(200, '[') + std::string(200, ']') + "}";
  // 200 levels would be far over the limit in `any`, but pass under the unknown key `x`.
  EXPECT_TRUE(records::read_text<Sample>(skipped));
}

TEST(RecordText, ListsOfRecords) {
  // The second session has just an `id`, so the list fails on its second element after the first
  // was read in full.
  std::string two = "[" + std::string(kSession) + "," + R"({"id":"s2"})" + "]";
  auto r = records::read_text<std::vector<Session>>(two);
  ASSERT_FALSE(r);
  // Columns count from the start of the list and not of the element: the bracket, 103 characters
  // of session and a comma put the second object at 106, and its closing brace is at 116.
  EXPECT_EQ(r.error().to_string(), "missing field `projectID` at line 1 column 116");
  EXPECT_EQ(records::read_text<std::vector<Session>>("null").error().to_string(),
            "invalid type: null, expected a sequence at line 1 column 4");
  // The list itself is complete, but reading from text demands that nothing except whitespace
  // follows; the `x` is at column 4.
  EXPECT_EQ(records::read_text<std::vector<Session>>("[] x").error().to_string(),
            "trailing characters at line 1 column 4");
  EXPECT_EQ(records::read_text<std::vector<Session>>(" [ ] ")->size(), 0u);
}

TEST(RecordText, ReadsInsideALargerText) {
  // Here the caller drives the reader and has records read from the middle of a text, which
  // `read_text` does not allow because it rejects anything after its value.
  json::Reader r(R"([{"url":"a"}, {"url":"b"}])");
  ASSERT_TRUE(r.enter_array());
  // Declared outside the loop because the calls to `next_element` share it from one element to the
  // next.
  bool first = true;
  std::vector<std::string> urls;
  while (*r.next_element(first)) urls.push_back(records::read_from<SessionShare>(r)->url);
  // Succeeds only if each `read_from` stopped right after its own record, leaving the comma and
  // the closing bracket to the caller.
  EXPECT_TRUE(r.leave_array());
  EXPECT_EQ(urls, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace quelvarine
