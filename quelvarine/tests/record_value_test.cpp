// Records read from JSON values (borrowed, handed over and buffered): the same rules as text,
// messages without positions, and the few differences of each form.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json/src/json.h"
#include "quelvarine/src/gen/api/codec.h"
#include "quelvarine/src/gen/api/part.h"
#include "quelvarine/src/gen/api/session.h"
#include "quelvarine/tests/support/record_outcome.h"

namespace quelvarine {
namespace {

using namespace test_support;

// With each field optional, a text with one key tests that field alone, and the fields that stay
// empty are left out when written: `{"d":3}` comes back as just `{"d":3.0}`.
struct Numbers {
  std::optional<std::int64_t> i;
  std::optional<std::uint64_t> u;
  std::optional<double> d;
  std::optional<SessionTime> time;
};
QV_RECORD(Numbers, field<&Numbers::i>("i"), field<&Numbers::u>("u"), field<&Numbers::d>("d"),
          field<&Numbers::time>("time"));

// An open record: keys it does not declare go to its extra map.
struct Options {
  std::optional<std::string> api_key;
  // Takes undeclared keys in the order they arrive. They are written after the declared fields, so
  // `z` read before `apiKey` still comes out behind it.
  records::Map<json::Value> extra;
};
QV_OPEN_RECORD(Options, extra, field<&Options::api_key>("apiKey"));

// Maps sorted by key, for records that ask for them.
struct Components {
  // The container decides the order of the output: std::map sorts by key and holds a key once,
  // whereas records::Map below keeps the order of arrival.
  std::map<std::string, std::uint64_t> components;
};
QV_RECORD(Components, field<&Components::components>("components"));

struct Labels {
  records::Map<std::string> labels;
};
QV_RECORD(Labels, field<&Labels::labels>("labels"));

// A record whose second field keeps its default when missing.
struct Defaults {
  std::string name;
  // Not zero, so that a kept default can be told apart from a value that was merely cleared.
  std::int64_t count = 7;
  std::string id;
};
QV_RECORD(Defaults, field<&Defaults::name>("name", records::Presence::Defaulted),
          field<&Defaults::count>("count", records::Presence::Defaulted),
          field<&Defaults::id>("id"));

// Parses the text to a JSON value first and reads the record from that through the buffered
// reader. The outcome has the same shape as that of `from_value`, either the rewritten record or
// "error: ...", so the two can be compared case by case.
template <class T>
std::string from_buffered(std::string_view text) {
  return written_or_error(records::read_buffered<T>(parsed(text)));
}

// Keys are checked as they are met and missing fields only at the end: `{"id":"s1","title":5}`
// reports the bad title although `projectID` is missing too. Among missing fields the first
// declared one is named. Key names are case-sensitive, so `projectid` is passed over as unknown,
// and a repeated key takes its last value, as with "later". The three-element array fails with
// length 6, not 3, because the number is the position of the first required field left without an
// element.
TEST(RecordValue, Session) {
  const Case cases[] = {
      {"{}", "error: missing field `id`"},
      {R"({"id":"s1","title":5})", "error: invalid type: integer `5`, expected a string"},
      {R"({"title":"t","id":"s1"})", "error: missing field `projectID`"},
      {R"({"id":"s","projectID":"p","directory":"d","title":"t","version":"v","time":null})",
       "error: invalid type: null, expected struct SessionTime"},
      {R"({"id":"s","projectID":"p","directory":"d","title":"t","version":"v","time":"x"})",
       "error: invalid type: string \"x\", expected struct SessionTime"},
      {R"({"id":"s","projectID":"p","directory":"d","title":"t","version":"v","time":[1,2],"cost":3,"parentID":null})",
       R"({"id":"s","projectID":"p","directory":"d","title":"t","version":"v","time":{"created":1.0,"updated":2.0},"cost":3.0})"},
      {R"({"id":"s","projectID":"p","directory":"d","title":"t","version":"v","time":[1,2],"cost":"x"})",
       "error: invalid type: string \"x\", expected f64"},
      {R"({"id":"s","projectID":"p","directory":"d","title":"t","version":"v","time":[1,2],"title":"later"})",
       R"({"id":"s","projectID":"p","directory":"d","title":"later","version":"v","time":{"created":1.0,"updated":2.0}})"},
      {R"({"id":"s","projectid":"p"})", "error: missing field `projectID`"},
      {R"({"id":"s","projectID":"p","directory":"d","title":"t","version":"v","time":[1,2],"permission":{}})",
       "error: invalid type: map, expected a sequence"},
      {R"({"id":"s","projectID":"p","directory":"d","title":"t","version":"v","time":[1,2],"permission":[1]})",
       "error: invalid type: integer `1`, expected struct PermissionRule"},
      {R"({"id":"s","projectID":"p","directory":"d","title":"t","version":"v","time":[1,2],"permissionMode":true})",
       "error: data did not match any variant of untagged enum PermissionMode"},
      {R"(["s","p","d"])", "error: invalid length 6, expected struct Session with 14 elements"},
      {"5", "error: invalid type: integer `5`, expected struct Session"},
  };
  for (const Case& c : cases) EXPECT_EQ(from_value<Session>(c.text), c.expected) << c.text;
}

// An array fills the fields by position. An optional field may be null or lack its element, so
// `[1]` and `[1,null]` give the same record. Surplus elements are reported only after the declared
// ones have been read: `["x",2,3]` fails on the string and not on its length of 3.
TEST(RecordValue, PositionalForms) {
  const Case cases[] = {
      {"[1]", R"({"start":1.0})"},
      {"[1,null]", R"({"start":1.0})"},
      {"[]", "error: invalid length 0, expected struct TextPartTime with 2 elements"},
      {"[1,2,3]", "error: invalid length 3, expected fewer elements in array"},
      {R"(["x"])", "error: invalid type: string \"x\", expected f64"},
      {R"(["x",2,3])", "error: invalid type: string \"x\", expected f64"},
  };
  for (const Case& c : cases) EXPECT_EQ(from_value<TextPartTime>(c.text), c.expected) << c.text;
  // The buffered form rejects the same surplus element, but its message names the exact number of
  // elements it wanted.
  EXPECT_EQ(from_buffered<TextPartTime>("[1,2,3]"),
            "error: invalid length 3, expected 2 elements in sequence");
  // A record with one field also checks the singular "1 element" in both wordings.
  EXPECT_EQ(from_value<SessionShare>("[]"),
            "error: invalid length 0, expected struct SessionShare with 1 element");
  EXPECT_EQ(from_value<SessionShare>(R"(["u"])"), R"({"url":"u"})");
  EXPECT_EQ(from_value<SessionShare>(R"(["a","b"])"),
            "error: invalid length 2, expected fewer elements in array");
  EXPECT_EQ(from_buffered<SessionShare>(R"(["a","b"])"),
            "error: invalid length 2, expected 1 element in sequence");
}

// An integer out of range is an invalid value, while a number of the wrong form is an invalid
// type. 9223372036854775808 is one above the largest i64, so it fails by value; 2.0 is whole but
// still fails by type. The other direction is allowed: an integer read into a double field is
// written back as `3.0`.
TEST(RecordValue, Numbers) {
  const Case cases[] = {
      {R"({"i":9223372036854775807})", R"({"i":9223372036854775807})"},
      {R"({"i":-9223372036854775808})", R"({"i":-9223372036854775808})"},
      {R"({"i":9223372036854775808})",
       "error: invalid value: integer `9223372036854775808`, expected i64"},
      {R"({"i":2.0})", "error: invalid type: floating point `2.0`, expected i64"},
      {R"({"i":"1"})", "error: invalid type: string \"1\", expected i64"},
      {R"({"u":-1})", "error: invalid value: integer `-1`, expected u64"},
      {R"({"u":2.5})", "error: invalid type: floating point `2.5`, expected u64"},
      {R"({"d":3})", R"({"d":3.0})"},
      {R"({"d":-3})", R"({"d":-3.0})"},
      {R"({"d":3.5})", R"({"d":3.5})"},
      {R"({"time":5})", "error: invalid type: integer `5`, expected struct SessionTime"},
      {R"({"time":true})", "error: invalid type: boolean `true`, expected struct SessionTime"},
  };
  for (const Case& c : cases) EXPECT_EQ(from_value<Numbers>(c.text), c.expected) << c.text;
}

// The empty string is a key like any other and is kept. An open record has no positional form, so
// even an empty array is refused by type and not by length.
TEST(RecordValue, OpenRecordsKeepTheirExtraKeys) {
  EXPECT_EQ(from_value<Options>(R"({"z":1,"apiKey":"k","":[true],"a":{"b":null}})"),
            R"({"apiKey":"k","z":1,"":[true],"a":{"b":null}})");
  EXPECT_EQ(from_value<Options>("[]"), "error: invalid type: sequence, expected struct Options");
  // For a repeated undeclared key the last value replaces the first one in place: x=1, y=2, x=3
  // becomes x=3, y=2.
  auto text = records::read_text<Options>(R"({"x":1,"y":2,"x":3})");
  ASSERT_TRUE(text);
  EXPECT_EQ(records::write_text(*text), R"({"x":3,"y":2})");
  // The text reader adds the line and column to the message that the value reader gives without
  // them.
  EXPECT_EQ(records::read_text<Options>("[]").error().to_string(),
            "invalid type: sequence, expected struct Options at line 1 column 0");
}

// The default stands in for a missing key only. An explicit null is read as a value of the field's
// type and fails there.
TEST(RecordValue, DefaultedFieldsKeepTheirDefaultButRejectNull) {
  EXPECT_EQ(from_value<Defaults>(R"({"id":"a"})"), R"({"name":"","count":7,"id":"a"})");
  EXPECT_EQ(from_value<Defaults>(R"({"id":"a","name":null})"),
            "error: invalid type: null, expected a string");
  // The length in the message is the index of the first field that needs an element. `name` and
  // `count` have defaults, so both `[]` and `["n"]` stop at `id`, index 2.
  EXPECT_EQ(from_value<Defaults>("[]"),
            "error: invalid length 2, expected struct Defaults with 3 elements");
  EXPECT_EQ(from_value<Defaults>(R"(["n"])"),
            "error: invalid length 2, expected struct Defaults with 3 elements");
}

// The repeated `b` keeps its last value, 3, and the output is sorted although `b` came first in
// the text.
TEST(RecordValue, SortedMaps) {
  auto text = records::read_text<Components>(R"({"components":{"b":1,"a":2,"b":3}})");
  ASSERT_TRUE(text);
  EXPECT_EQ(records::write_text(*text), R"({"components":{"a":2,"b":3}})");
  EXPECT_EQ(from_value<Components>(R"({"components":{"x":-1}})"),
            "error: invalid value: integer `-1`, expected u64");
  EXPECT_EQ(from_value<Components>(R"({"components":[]})"),
            "error: invalid type: sequence, expected a map");
}

TEST(RecordValue, LargeMapsKeepTheFirstPlaceOfARepeatedKey) {
  std::string text = R"({"labels":{)";
  // Each pair ends with a comma, which the two repeated keys appended next rely on to continue the
  // same object.
  for (int i = 0; i < 100; ++i) text += "\"k" + std::to_string(i) + "\":\"a\",";
  text += R"("k50":"z","k0":"y"}})";
  // The text reader and the value reader must agree, so both results go through the same checks.
  for (const auto& labels :
       {records::read_text<Labels>(text), records::read_value<Labels>(parsed(text))}) {
    ASSERT_TRUE(labels);
    ASSERT_EQ(labels->labels.size(), 100u);
    // The keys were added as k0 to k99, so an entry's index equals its number. A repeat that was
    // appended, or moved to the end, would shift these positions or raise the size above 100.
    EXPECT_EQ(labels->labels.entries[50], (std::pair<std::string, std::string>{"k50", "z"}));
    EXPECT_EQ(labels->labels.entries[0], (std::pair<std::string, std::string>{"k0", "y"}));
    EXPECT_EQ(labels->labels.entries[99].first, "k99");
  }
}

// Covers the two kinds of ownership: `take_value` is given the value by move, `read_value` only
// looks at it.
TEST(RecordValue, HandedOverValuesAreTakenApart) {
  json::Value v =
      parsed(R"({"id":"p1","sessionID":"s","messageID":"m","text":"hello","metadata":{"k":[1]}})");
  // `v` is not used again after the move, since its content may now belong to the record.
  auto part = records::take_value<TextPart>(std::move(v));
  ASSERT_TRUE(part);
  EXPECT_EQ(part->text, "hello");
  ASSERT_TRUE(part->metadata);
  EXPECT_EQ(json::write(*part->metadata->find("k")), "[1]");

  // A fresh value is parsed for the borrowed read. Its text must still be there afterwards, which
  // would fail if the reader moved strings out of its source.
  json::Value borrowed = parsed(R"({"id":"p1","sessionID":"s","messageID":"m","text":"hello"})");
  ASSERT_TRUE(records::read_value<TextPart>(borrowed));
  EXPECT_EQ(borrowed.find("text")->as_string(), "hello");
}

}  // namespace
}  // namespace quelvarine
