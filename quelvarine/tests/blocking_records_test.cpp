// The blocking client's records and helpers: number normalisation, model references, the
// lenient session reader, and the readers of todos, questions, permissions and diffs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "json/src/reader.h"
#include "json/src/writer.h"
#include "quelvarine/src/blocking/json_numbers.h"
#include "quelvarine/src/blocking/records/attachment.h"
#include "quelvarine/src/blocking/records/file_diff.h"
#include "quelvarine/src/blocking/records/permission_request.h"
#include "quelvarine/src/blocking/records/provider.h"
#include "quelvarine/src/blocking/records/question.h"
#include "quelvarine/src/blocking/records/session.h"
#include "quelvarine/src/blocking/records/todo.h"

namespace {

namespace blocking = quelvarine::blocking;
namespace records = quelvarine::records;

// Taking the value by copy lets a test pass a temporary, change it in place and hand back the
// result in one expression.
json::Value normalized(json::Value v) {
  quelvarine::normalize_json_numbers(v);
  return v;
}

// The limit is 2^53 = 9007199254740992, and it is inclusive on both sides. Up to there a double
// holds each whole number exactly, so turning it into an integer loses nothing. Above it the gap
// between neighbouring doubles is 2, which is why nextafter gives 9007199254740994, and that value
// has to stay a double although it is whole.
TEST(BlockingNumbers, WholeDoublesUpToTwoPowFiftyThreeBecomeIntegers) {
  struct Case {
    double in;
    const char* text;
    json::NumberForm form;
  };
  // Whole values of zero or more are expected in the unsigned form and negative ones in the signed
  // form. Negative zero counts as zero, so its sign is dropped. The text column labels a failing
  // case, while the form column is what the checks compare.
  const Case cases[] = {
      {1.0, "1", json::NumberForm::U64},
      {-0.0, "0", json::NumberForm::U64},
      {-3.0, "-3", json::NumberForm::I64},
      {2.5, "2.5", json::NumberForm::F64},
      {1700000000000.0, "1700000000000", json::NumberForm::U64},
      {9007199254740992.0, "9007199254740992", json::NumberForm::U64},
      {-9007199254740992.0, "-9007199254740992", json::NumberForm::I64},
      {std::nextafter(9007199254740992.0, 1e300), "9007199254740994.0", json::NumberForm::F64},
  };
  for (const auto& c : cases) {
    json::Value v = normalized(json::Value(c.in));
    EXPECT_TRUE(v.is_number()) << c.text;
    // Testing all three predicates against the one expected form also catches a value that claims
    // two forms at once or none.
    EXPECT_EQ(v.is_u64(), c.form == json::NumberForm::U64) << c.text;
    EXPECT_EQ(v.is_i64(), c.form == json::NumberForm::I64) << c.text;
    EXPECT_EQ(v.is_f64(), c.form == json::NumberForm::F64) << c.text;
  }
}

TEST(BlockingNumbers, WalksArraysAndObjectsButNotKeys) {
  json::Object inner;
  // The key looks like a number and so does the string "3.0" in the list. Both must come out
  // unchanged, while the 4.0 stored under that key becomes 4.
  inner.set("1.0", json::Value(4.0));
  json::Array list{json::Value(1.0), json::Value(2.5), json::Value(std::move(inner)),
                   json::Value("3.0")};
  json::Value v = normalized(json::Value(std::move(list)));
  EXPECT_EQ(json::write(v), R"([1,2.5,{"1.0":4},"3.0"])");
}

// With 100000 arrays inside one another, a walk that used one call frame per level could exhaust
// the stack. The test passes only if the normaliser keeps its own list of pending work or
// something equivalent.
TEST(BlockingNumbers, DeepNestingNeedsNoRecursion) {
  json::Value v(1.0);
  for (int i = 0; i < 100000; ++i) {
    json::Value outer = json::Value::array();
    // Moving the value built so far into the new outer array keeps each round cheap. A copy would
    // repeat the whole nest every time.
    outer.as_array().push_back(std::move(v));
    v = std::move(outer);
  }
  quelvarine::normalize_json_numbers(v);
  const json::Value* at = &v;
  while (at->is_array()) at = &at->as_array()[0];
  EXPECT_TRUE(at->is_u64());
  // Take it apart from the outside in, so the test itself does not recurse either.
  while (v.is_array() && !v.as_array().empty()) {
    // The child is moved into a separate variable first because it lives inside the array that v
    // owns. Assigning it to v directly would replace that array while its own element is still the
    // source.
    json::Value next = std::move(v.as_array()[0]);
    v = std::move(next);
  }
}

// Only the first slash separates, so "p/m/x" gives provider "p" and model "m/x". Both halves must
// be non-empty: "/m", "p/", a text without a slash and the empty text all give no reference.
TEST(BlockingModelRef, SplitsAtTheFirstSlash) {
  struct Case {
    const char* text;
    std::optional<blocking::ModelRef> want;
  };
  const Case cases[] = {
      {"p/m", blocking::ModelRef{"p", "m"}},
      {"p/m/x", blocking::ModelRef{"p", "m/x"}},
      {"/m", std::nullopt},
      {"p/", std::nullopt},
      {"pm", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(blocking::parse_model_ref(c.text), c.want) << c.text;
  EXPECT_EQ(records::write_text(blocking::ModelRef{"p", "m"}),
            R"({"providerID":"p","modelID":"m"})");
}

// A record can arrive as an object or as an array of fields in order, so ["s1"] is a session with
// id "s1" and defaults elsewhere. Only the id is required. A missing title becomes an empty
// string, but a title that is present and null is an error, and so is a null time.
TEST(BlockingSession, ReadsLenientlyFromTextAndValue) {
  struct Case {
    const char* text;
    const char* want;  // the record written back, or the error
  };
  // Unknown members such as "big" are skipped however deep they go. An unknown permission mode is
  // dropped without failing the session, and the match is case-sensitive, so "AcceptEdits" is
  // dropped while "acceptEdits" is kept. A null parentID is left out when the record is written
  // back. In array form the record has seven places, so an eighth element is refused.
  const Case cases[] = {
      {R"({"id":"s","title":"t"})",
       R"({"id":"s","title":"t","directory":"","time":{"created":0.0,"updated":0.0}})"},
      {R"(["s1"])",
       R"({"id":"s1","title":"","directory":"","time":{"created":0.0,"updated":0.0}})"},
      {R"({"id":"s","permissionMode":"acceptEdits"})",
       R"({"id":"s","title":"","directory":"","time":{"created":0.0,"updated":0.0},"permissionMode":"acceptEdits"})"},
      {R"({"id":"s","permissionMode":"AcceptEdits"})",
       R"({"id":"s","title":"","directory":"","time":{"created":0.0,"updated":0.0}})"},
      {R"({"id":"s","permissionMode":"review","parentID":null})",
       R"({"id":"s","title":"","directory":"","time":{"created":0.0,"updated":0.0}})"},
      {R"({"id":"s","big":{"a":[1,2,{"b":null}]},"revert":{"messageID":"m"}})",
       R"({"id":"s","title":"","directory":"","time":{"created":0.0,"updated":0.0},"revert":{"messageID":"m"}})"},
      {R"({"title":"t"})", "missing field `id`"},
      {R"({"id":"a","id":"b"})", "duplicate field `id`"},
      {R"({"id":"s","title":null})", "invalid type: null, expected a string"},
      {R"({"id":"s","time":null})", "invalid type: null, expected struct SessionTime"},
      {R"([])", "invalid length 0, expected struct Session with 7 elements"},
      {R"(["s","t","d",null,{},null,null,8])", "trailing characters"},
      {R"(true)", "invalid type: boolean `true`, expected struct Session"},
  };
  for (const auto& c : cases) {
    auto from_text = blocking::read_blocking_session_text(c.text);
    auto parsed = json::parse(c.text);
    // The plain parser has to accept each of these texts, even the one with a repeated key,
    // because the errors under test come from the session readers and not from JSON syntax.
    ASSERT_TRUE(parsed.has_value()) << c.text;
    auto from_value = blocking::read_blocking_session_value(*parsed);
    // The outcome of the text reader picks the branch, yet a wrong outcome cannot slip through. A
    // session read where an error was wanted is compared with the error text and fails, and an
    // error where a session was wanted does not start with the expected JSON.
    if (from_text) {
      EXPECT_EQ(records::write_text(*from_text), c.want) << c.text;
      ASSERT_TRUE(from_value.has_value()) << c.text << ": " << from_value.error().to_string();
      EXPECT_EQ(*from_value, *from_text) << c.text;
    } else {
      EXPECT_TRUE(from_text.error().message.starts_with(c.want))
          << c.text << ": " << from_text.error().to_string();
      // A parsed value cannot hold a key twice, so only the text reader can meet that.
      if (!std::string_view(c.want).starts_with("duplicate")) {
        // On the value side only the failure itself is checked, since wording such as "trailing
        // characters" belongs to reading text.
        EXPECT_FALSE(from_value.has_value()) << c.text;
      }
    }
  }
}

TEST(BlockingSession, PermissionModeWords) {
  EXPECT_EQ(blocking::parse_permission_mode("dontAsk"), blocking::PermissionMode::DontAsk);
  // The words must match exactly: a capital letter, a trailing space or an empty word gives no
  // mode.
  for (const char* word : {"Plan", "plan ", ""})
    EXPECT_EQ(blocking::parse_permission_mode(word), std::nullopt) << word;
  EXPECT_EQ(
      json::write(blocking::permission_mode_to_value(blocking::PermissionMode::BypassPermissions)),
      R"("bypassPermissions")");
  // The result has two layers. A default value reads successfully as "no mode", so the outer layer
  // holds an empty optional, whereas the number 3 below is a real error.
  EXPECT_EQ(*blocking::permission_mode_from_value(json::Value()), std::nullopt);
  auto bad = blocking::permission_mode_from_value(json::Value(std::uint64_t{3}));
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().message, "invalid type: integer `3`, expected a string");
  // A field id is the field's position counted from zero in the order the record is written, so
  // "revert", the last of seven, is 6. An unknown name gets 7, one past the last field. The
  // permission request follows the same scheme.
  EXPECT_EQ(blocking::blocking_session_field_id("revert"), 6);
  EXPECT_EQ(blocking::blocking_session_field_id("Revert"), 7);
  EXPECT_EQ(blocking::permission_request_field_id("tool"), 6);
  EXPECT_EQ(blocking::permission_request_field_id("metadata"), 4);
  EXPECT_EQ(blocking::permission_request_field_id("x"), 7);
}

// Each record read from text, written back; or the error the reader gives.
template <class T>
void expect_reads(const char* text, const char* want) {
  // One expected string serves both outcomes. A successful read is compared in full with the JSON
  // written back, while an error only has to begin with the string, so any detail after it is free
  // to change.
  auto read = records::read_text<T>(text);
  if (read)
    EXPECT_EQ(records::write_text(*read), want) << text;
  else
    EXPECT_TRUE(read.error().message.starts_with(want)) << text << ": " << read.error().to_string();
}

TEST(BlockingRecords, DefaultsAndErrors) {
  expect_reads<blocking::Todo>(R"({"content":"c","status":"pending"})",
                               R"({"id":"","content":"c","status":"pending","priority":""})");
  // In array form "a" lands in the first place, which is the id, and leaves the required content
  // without an element. The error therefore reports length 1.
  expect_reads<blocking::Todo>(R"(["a"])",
                               "invalid length 1, expected struct Todo with 4 elements");
  expect_reads<blocking::Todo>(R"({"content":"c","status":"s","priority":null})",
                               "invalid type: null, expected a string");
  // Defaults also apply inside nested records: the question gains an empty header and "multiple"
  // false, and its option gains an empty description.
  expect_reads<blocking::QuestionRequest>(
      R"({"id":"q","sessionID":"s","questions":[{"question":"Go?","options":[{"label":"Yes"}]}]})",
      R"({"id":"q","sessionID":"s","questions":[{"question":"Go?","header":"","options":[{"label":"Yes","description":""}],"multiple":false}]})");
  expect_reads<blocking::QuestionRequest>(R"({"id":"q"})", "missing field `sessionID`");
  // Free-form metadata keeps its member order, "b" before "a", and its null, whereas absent fields
  // of the record itself are filled with defaults.
  expect_reads<blocking::PermissionRequest>(
      R"({"id":"p","sessionID":"s","metadata":{"b":1.5,"a":null},"tool":{"callID":"c"}})",
      R"({"id":"p","sessionID":"s","permission":"","patterns":[],"metadata":{"b":1.5,"a":null},"always":[],"tool":{"callID":"c"}})");
  expect_reads<blocking::FileDiff>(
      R"({"file":"a.txt","additions":3,"beforeUnknown":true})",
      R"({"file":"a.txt","before":"","after":"","additions":3,"deletions":0})");
  // Line counts are unsigned, so a negative number is refused and not clamped to zero.
  expect_reads<blocking::FileDiff>(R"({"file":"a","additions":-1})",
                                   "invalid value: integer `-1`, expected u64");
  expect_reads<blocking::Worktree>(R"(["n","b"])",
                                   "invalid length 2, expected struct Worktree with 3 elements");
  // Limits are held as doubles, so 200000 is written back as 200000.0 and the absent output limit
  // as 0.0.
  expect_reads<blocking::ProviderList>(
      R"({"providers":[{"id":"p","models":{"m":{"limit":{"context":200000}}}}],"default":{"p":"m"}})",
      R"({"providers":[{"id":"p","name":"","models":{"m":{"id":"","name":"","limit":{"context":200000.0,"output":0.0}}}}],"default":{"p":"m"}})");
  // The "type" member is supplied by the writer; the record itself is given only the mime type,
  // the file name and the URL.
  EXPECT_EQ(records::write_text(blocking::FileAttachment{"image/png", "", "data:x"}),
            R"({"type":"file","mime":"image/png","filename":"","url":"data:x"})");
}

}  // namespace
