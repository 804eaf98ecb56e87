// The blocking client's records of plugins and remote control, read from answer text and from
// values, with the texts a caller sees when an answer does not match.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "quelvarine/src/blocking/records/file_diff.h"
#include "quelvarine/src/blocking/records/installed_plugin.h"
#include "quelvarine/src/blocking/records/remote.h"
#include "quelvarine/tests/support/record_outcome.h"

namespace quelvarine {
namespace {

using blocking::InstalledPlugin;
using blocking::RemoteDevice;
using blocking::RemoteEnrollment;
using test_support::from_text;
using test_support::from_value;

// The reader is a plain function pointer, so from_text and from_value for different record types
// fit in one table.
struct Row {
  std::string (*read)(std::string_view);
  std::string text;
  std::string expected;  // the record written back, or "error: " and the message's start
};

void expect_rows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    const std::string got = row.read(row.text);
    // An error row fixes the start of the message and leaves room for whatever follows. A success
    // row must match completely, which also pins key order, filled-in defaults and number form
    // such as 5 becoming 5.0.
    if (row.expected.starts_with("error: ")) {
      EXPECT_EQ(got.substr(0, row.expected.size()), row.expected) << row.text;
    } else {
      EXPECT_EQ(got, row.expected) << row.text;
    }
  }
}

TEST(BlockingRemoteRecords, DevicesAndOffers) {
  // A missing createdAt becomes 0.0 and is written out, while a missing name, lastSeenAt or
  // revokedAt stays absent.
  const std::string bare = R"({"id":"d","createdAt":0.0})";
  // Missing and null differ. createdAt may be missing but not null, whereas lastSeenAt accepts
  // both. A repeated field is an error even if its first value was null. Arrays fill fields by
  // position: `["d"]` sets the id and defaults the rest of a device, but an enrolment needs all
  // five, so four elements fail with "invalid length 4". When both protocol and path are missing,
  // protocol is the one named.
  expect_rows({
      {from_text<RemoteDevice>, R"({"id":"d"})", bare},
      {from_value<RemoteDevice>, R"(["d"])", bare},
      {from_text<RemoteDevice>, R"({"id":"d","lastSeenAt":null,"revokedAt":null,"x":[1]})", bare},
      {from_value<RemoteDevice>, R"({"id":"d","createdAt":5,"lastSeenAt":7})",
       R"({"id":"d","createdAt":5.0,"lastSeenAt":7.0})"},
      {from_text<RemoteDevice>, R"({"id":"d","createdAt":null})",
       "error: invalid type: null, expected f64"},
      {from_text<RemoteDevice>, R"({"name":null,"id":"d","name":"n"})",
       "error: duplicate field `name`"},
      {from_value<RemoteDevice>, "[]",
       "error: invalid length 0, expected struct RemoteDevice with 5 elements"},
      {from_value<RemoteDevice>, "5",
       "error: invalid type: integer `5`, expected struct RemoteDevice"},
      {from_text<std::vector<RemoteDevice>>, "[]", "[]"},
      {from_text<std::vector<RemoteDevice>>, R"({"id":"d"})",
       "error: invalid type: map, expected a sequence"},

      {from_text<RemoteEnrollment>,
       R"({"x":{"y":[1]},"expiresAt":17,"path":"/p","protocol":-1,"deviceID":"d","token":"t"})",
       R"({"token":"t","deviceID":"d","protocol":-1,"path":"/p","expiresAt":17.0})"},
      {from_text<RemoteEnrollment>, R"(["t","d",2,"/p",1.5])",
       R"({"token":"t","deviceID":"d","protocol":2,"path":"/p","expiresAt":1.5})"},
      {from_text<RemoteEnrollment>, R"({"token":"t","deviceID":"d","expiresAt":1})",
       "error: missing field `protocol`"},
      {from_text<RemoteEnrollment>,
       R"({"token":"t","deviceID":"d","protocol":1.5,"path":"/p","expiresAt":1})",
       "error: invalid type: floating point `1.5`, expected i64"},
      {from_text<RemoteEnrollment>,
       R"({"token":"t","deviceID":"d","protocol":1,"path":null,"expiresAt":1})",
       "error: invalid type: null, expected a string"},
      {from_text<RemoteEnrollment>, R"({"deviceID":"d","deviceID":"d"})",
       "error: duplicate field `deviceID`"},
      {from_text<RemoteEnrollment>, R"(["t","d",1,"/p"])",
       "error: invalid length 4, expected struct RemoteEnrollment with 5 elements"},
      {from_text<RemoteEnrollment>, R"(["t","d",1,"/p",1] x)", "error: trailing characters"},
      {from_text<RemoteEnrollment>, "", "error: EOF while parsing a value"},
      {from_text<RemoteEnrollment>, "true",
       "error: invalid type: boolean `true`, expected struct RemoteEnrollment"},
      {from_text<blocking::Worktree>, R"(["n","b","d","e"])", "error: trailing characters"},
  });
}

TEST(BlockingRemoteRecords, MinutesLeftRoundUpAndAnOfferPastItsTimeHasNone) {
  RemoteEnrollment offer;
  // Times are in milliseconds, so one minute is 60000.
  offer.expires_at = 600000;  // ten minutes after the epoch
  // At 1 there are 599999 ms left, or 9.99 minutes, which rounds up to 10. At 60001 the 539999 ms
  // left give 9, and at 599999 the last millisecond still counts as 1. At exactly 600000 nothing
  // is left, and the answer is no value, not 0.
  const std::pair<double, std::optional<std::int64_t>> cases[] = {
      {0, 10}, {1, 10}, {60001, 9}, {599999, 1}, {600000, std::nullopt}, {700000, std::nullopt},
  };
  for (const auto& [now, minutes] : cases)
    EXPECT_EQ(blocking::pairing_minutes_left(offer, now), minutes) << now;
  // Ordered comparisons with NaN are all false, so a guard that only asks whether the time has
  // passed would let NaN through to the integer conversion. The expected answer is no value.
  offer.expires_at = std::nan("");
  EXPECT_EQ(blocking::pairing_minutes_left(offer, 0), std::nullopt);
  // Beyond what 64 bits count, the offer holds the largest count rather than an undefined cast.
  for (const double far : {1e300, std::numeric_limits<double>::infinity()}) {
    // 1e300 is finite but still far above the largest 64-bit count, about 9.2e18, so testing for
    // infinity alone would not cover both values.
    offer.expires_at = far;
    EXPECT_EQ(blocking::pairing_minutes_left(offer, 0), std::numeric_limits<std::int64_t>::max());
  }
}

TEST(BlockingPluginRecords, InstalledPlugins) {
  // root, enabled and components are written with their defaults when absent. version,
  // description, author and source are left out.
  const std::string bare = R"({"name":"p","root":"","enabled":false,"components":{}})";
  // Array positions follow the field order, so in `["p",null,null,null,"/r",true]` the nulls fall
  // on version, description and author, which accept them; enabled, root and components do not. A
  // repeated record field is an error, but a repeated key inside components keeps the last value,
  // so a:1 then a:3 gives 3, and the keys are written in sorted order. A count of -1 is a wrong
  // value, whereas 2.0 is a wrong type. Nine elements for eight fields fail with their length when
  // read from a value.
  expect_rows({
      {from_text<InstalledPlugin>, R"({"name":"p"})", bare},
      {from_value<InstalledPlugin>, R"(["p"])", bare},
      {from_text<InstalledPlugin>, R"(["p",null,null,null,"/r",true])",
       R"({"name":"p","root":"/r","enabled":true,"components":{}})"},
      {from_text<InstalledPlugin>, R"({"name":"p","version":null,"Name":"q","extra":{"a":[]}})",
       bare},
      {from_text<InstalledPlugin>, R"({"name":"p","enabled":null})",
       "error: invalid type: null, expected a boolean"},
      {from_text<InstalledPlugin>, R"({"name":"p","root":null})",
       "error: invalid type: null, expected a string"},
      {from_text<InstalledPlugin>, R"({"name":"p","version":null,"version":"1"})",
       "error: duplicate field `version`"},
      {from_text<InstalledPlugin>, R"({"Name":"p"})", "error: missing field `name`"},
      {from_text<InstalledPlugin>, R"({"name":"p","author":{"n":"a"}})",
       "error: invalid type: map, expected a string"},
      {from_text<InstalledPlugin>, R"({"name":"p","components":{"b":1,"a":2}})",
       R"({"name":"p","root":"","enabled":false,"components":{"a":2,"b":1}})"},
      {from_text<InstalledPlugin>, R"({"name":"p","components":{"a":1,"a":3}})",
       R"({"name":"p","root":"","enabled":false,"components":{"a":3}})"},
      {from_text<InstalledPlugin>, R"({"name":"p","components":{"a":-1}})",
       "error: invalid value: integer `-1`, expected u64"},
      {from_text<InstalledPlugin>, R"({"name":"p","components":{"a":2.0}})",
       "error: invalid type: floating point `2.0`, expected u64"},
      {from_text<InstalledPlugin>, R"({"name":"p","components":null})",
       "error: invalid type: null, expected a map"},
      {from_value<InstalledPlugin>, R"(["p",null,null,null,"",false,null,{},9])",
       "error: invalid length 9, expected fewer elements in array"},
      {from_value<InstalledPlugin>, "[]",
       "error: invalid length 0, expected struct InstalledPlugin with 8 elements"},
      {from_text<std::vector<InstalledPlugin>>, R"([{"name":"p"},null])",
       "error: invalid type: null, expected struct InstalledPlugin"},
  });
}

TEST(BlockingPluginRecords, FieldIdsMatchWholeKeysExactly) {
  // The ids are the same positions the array form uses, and 8, one past the last field, stands for
  // any unknown key. The near misses cover an empty key, a different case, one letter too many
  // ("names") and one too few ("enable"), so a match on a prefix or on length alone would show up
  // here.
  const std::pair<std::string_view, std::size_t> cases[] = {
      {"name", 0}, {"version", 1}, {"description", 2}, {"author", 3},
      {"root", 4}, {"enabled", 5}, {"source", 6},      {"components", 7},
      {"", 8},     {"Name", 8},    {"names", 8},       {"enable", 8},
  };
  // The key is printed on failure because several rows share the id 8.
  for (const auto& [key, id] : cases)
    EXPECT_EQ(blocking::installed_plugin_field_id(key), id) << key;
}

}  // namespace
}  // namespace quelvarine
