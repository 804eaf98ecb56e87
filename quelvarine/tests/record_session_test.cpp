// Sessions and their nested records read from text and from values in both forms, and written
// back in declaration order with absent fields left out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "json/src/json.h"
#include "quelvarine/src/gen/api/session.h"
#include "quelvarine/src/gen/api/session_status.h"
#include "quelvarine/tests/support/record_outcome.h"

namespace quelvarine {
namespace {

using namespace test_support;

// Covers a session record with its nested records, from JSON to record and back to JSON. Short
// inputs are built by adding to a common head, and the expected output is built the same way, so a
// row shows just the part that differs. Text and values get separate tables because they disagree
// on repeated keys, surplus elements and positions in messages. The last tests read nested records
// on their own and change a session in C++ before writing it.
const std::string kHead =
    R"({"id":"s1","projectID":"p","directory":"/w","title":"t","version":"1")";
// Has no closing brace yet, so more keys can be added; a row without additions appends `}` itself.
// It is built from `kHead` during static initialisation, so it has to stay below it.
const std::string kWritten = kHead + R"(,"time":{"created":1.0,"updated":2.0})";

// A session with the required keys and `extra` appended inside the object.
std::string session(std::string_view extra) {
  // The times are given as integers on purpose: they are f64 fields, so `1` here becomes `1.0` in
  // `kWritten`.
  return kHead + R"(,"time":{"created":1,"updated":2})" + std::string(extra) + "}";
}
// Fits keys declared after `time`, because output follows declaration order and not input order.
std::string written(std::string_view extra) { return kWritten + std::string(extra) + "}"; }

// Holds all 14 positions of a session, with nested records in array form too. The tables cut off
// its last `]` and add `,1]` to get a fifteenth element.
const std::string kFullArray =
    R"(["s1","p","/w","par",[1,2,3],["u"],"t","1",[1,2,3,4],0.5,[["bash","*","allow"]],"plan",)"
    R"([["tool-result","c1","r"]],["m1"]])";
// The same record in keyed form. The array gives `summary` three elements and `revert` one, so
// their remaining optional fields, such as `diffs`, do not appear here.
const std::string kFullWritten =
    R"({"id":"s1","projectID":"p","directory":"/w","parentID":"par",)"
    R"("summary":{"additions":1.0,"deletions":2.0,"files":3.0},"share":{"url":"u"},"title":"t","version":"1",)"
    R"("time":{"created":1.0,"updated":2.0,"compacting":3.0,"archived":4.0},"cost":0.5,)"
    R"("permission":[{"permission":"bash","pattern":"*","action":"allow"}],"permissionMode":"plan",)"
    R"("contentReplacements":[{"kind":"tool-result","toolUseId":"c1","replacement":"r"}],"revert":{"messageID":"m1"}})";

TEST(RecordSession, FieldsFromText) {
  // The string unions accept unknown names: `Plan` and `maybe` are kept as written, and the object
  // form `{"plan":null}` is reduced to `"plan"`. Keys are stricter, so `permissionmode` is just an
  // unknown key and is skipped. The `summary` row splices its expected text in before `title`,
  // where the record declares it, although the input has it last.
  const Case reads[] = {
      {session(""), written("")},
      {session(R"(,"cost":null,"summary":null,"parentID":null)"), written("")},
      {session(R"(,"cost":3)"), written(R"(,"cost":3.0)")},
      {session(R"(,"permissionmode":"plan")"), written("")},
      {session(R"(,"permissionMode":"Plan")"), written(R"(,"permissionMode":"Plan")")},
      {session(R"(,"permissionMode":{"plan":null})"), written(R"(,"permissionMode":"plan")")},
      {session(R"(,"permission":[])"), written(R"(,"permission":[])")},
      {session(R"(,"permission":[{"permission":"read","pattern":"*","action":"maybe"}])"),
       written(R"(,"permission":[{"permission":"read","pattern":"*","action":"maybe"}])")},
      {session(
           R"(,"contentReplacements":[{"kind":"tool-input","toolUseId":"c","replacement":"r"},["x","d","e"]])"),
       written(R"(,"contentReplacements":[{"kind":"tool-input","toolUseId":"c","replacement":"r"},)"
               R"({"kind":"x","toolUseId":"d","replacement":"e"}])")},
      {session(R"(,"summary":{"additions":10,"deletions":2.5,"files":1})"),
       kWritten.substr(0, kWritten.find(R"(,"title")")) +
           R"(,"summary":{"additions":10.0,"deletions":2.5,"files":1.0})" +
           kWritten.substr(kWritten.find(R"(,"title")")) + "}"},
      {session(R"(,"revert":["m1"])"), written(R"(,"revert":{"messageID":"m1"})")},
      {kFullArray, kFullWritten},
      {R"(["s1","p","/w",null,null,null,"t","1",[1,2]])", kWritten + "}"},
  };
  for (const Case& c : reads) EXPECT_EQ(from_text<Session>(c.text), c.expected) << c.text;

  // The last member ends at the character where the error is placed. A missing key is noticed when
  // its own object closes, so a rule without `pattern` fails at the brace after `"deny"` and not
  // at the end of the session. An object found where a list is due is reported at the colon before
  // it, since the object has not been entered yet. Three elements give `invalid length 6` because
  // positions 3 to 5 are optional and `title` at position 6 is required.
  const Failure failures[] = {
      {session(R"(,"cost":"3")"), "invalid type: string \"3\", expected f64", R"("3")"},
      {session(R"(,"permission":{})"), "invalid type: map, expected a sequence", ":"},
      {session(R"(,"permission":[{"permission":"read","action":"deny"}])"),
       "missing field `pattern`", R"("deny"})"},
      {session(R"(,"permission":[{"permission":"read","pattern":"*","action":1}])"),
       "data did not match any variant of untagged enum PermissionAction", "1}"},
      {session(R"(,"permission":[5])"), "invalid type: integer `5`, expected struct PermissionRule",
       "[5"},
      {session(R"(,"contentReplacements":[{"kind":1,"toolUseId":"c","replacement":"r"}])"),
       "data did not match any variant of untagged enum SessionContentReplacementKind", ":1"},
      {session(
           R"(,"contentReplacements":[{"kind":"tool-input","toolUseID":"c","replacement":"r"}])"),
       "missing field `toolUseId`", R"("r"})"},
      {session(R"(,"summary":{"additions":1,"deletions":2,"files":3,"diffs":{}})"),
       "invalid type: map, expected a sequence", ":"},
      {session(R"(,"summary":[1,2,3,[{"before":"","after":"x","additions":1,"deletions":0}]])"),
       "missing field `file`", ":0}"},
      {session(R"(,"summary":"s")"), "invalid type: string \"s\", expected struct SessionSummary",
       R"("s")"},
      {session(R"(,"share":{})"), "missing field `url`", "{}"},
      {session(R"(,"share":[])"), "invalid length 0, expected struct SessionShare with 1 element",
       "[]"},
      {session(R"(,"share":["u","v"])"), "trailing characters", R"("u",")"},
      {session(R"(,"revert":{"partID":"p","snapshot":"s","diff":"d"})"),
       "missing field `messageID`", R"("d"})"},
      {session(R"(,"revert":{"messageID":null})"), "invalid type: null, expected a string", "null"},
      {session(R"(,"revert":{"messageID":"m","partID":null,"partID":"q"})"),
       "duplicate field `partID`", R"(null,"partID")"},
      {kHead + R"(,"time":null})", "invalid type: null, expected struct SessionTime", "null"},
      {kHead + "}", "missing field `time`", "}"},
      {R"({"id":"s1","projectID":"p","directory":"/w","version":"1"})", "missing field `title`",
       "}"},
      {R"({"id":"s1","projectId":"p","directory":"/w","title":"t","version":"1","time":[1,2]})",
       "missing field `projectID`", "}"},
      {R"(["s1","p","/w",null,null,null,"t","1"])",
       "invalid length 8, expected struct Session with 14 elements", "]"},
      {R"(["s1","p","/w"])", "invalid length 6, expected struct Session with 14 elements", "]"},
      {"[]", "invalid length 0, expected struct Session with 14 elements", "]"},
      {kFullArray.substr(0, kFullArray.size() - 1) + ",1]", "trailing characters", ",1"},
      {"5", "invalid type: integer `5`, expected struct Session", "5"},
  };
  for (const Failure& f : failures) EXPECT_EQ(from_text<Session>(f.text), f.expected()) << f.text;
}

TEST(RecordSession, FieldsFromValues) {
  // A repeated key is settled before the record is read: the parsed object keeps the later value,
  // so `title` becomes `later`, and a second `time` of null replaces the good one and fails. From
  // text, a repeated known key is an error instead.
  const Case cases[] = {
      {session(R"(,"title":"later")"),
       kHead.substr(0, kHead.find("\"t\"")) +
           R"("later","version":"1","time":{"created":1.0,"updated":2.0}})"},
      {kFullArray, kFullWritten},
      {R"(["s1","p","/w"])", "error: invalid length 6, expected struct Session with 14 elements"},
      {kFullArray.substr(0, kFullArray.size() - 1) + ",1]",
       "error: invalid length 15, expected fewer elements in array"},
      {session(R"(,"time":null)"), "error: invalid type: null, expected struct SessionTime"},
      {session(R"(,"share":["u","v"])"),
       "error: invalid length 2, expected fewer elements in array"},
      {session(R"(,"permissionMode":5)"),
       "error: data did not match any variant of untagged enum PermissionMode"},
      {session(R"(,"time":{"created":1,"updated":2,"compacting":null})"), kWritten + "}"},
      {"null", "error: invalid type: null, expected struct Session"},
  };
  for (const Case& c : cases) EXPECT_EQ(from_value<Session>(c.text), c.expected) << c.text;
  // Handed over, the record takes the value's strings and reads the same.
  auto taken = records::take_value<Session>(*json::parse(kFullArray));
  ASSERT_TRUE(taken);
  EXPECT_EQ(records::write_text(*taken), kFullWritten);
  // Compares the record taken from the array form with one read from the keyed text, so both forms
  // have to fill the same fields and not merely print alike.
  EXPECT_EQ(*taken, *records::read_text<Session>(kFullWritten));
}

TEST(RecordSession, SubRecordsAlone) {
  // `compacting` and `archived` are optional and last, so two elements are enough; with one, the
  // required `updated` at position 1 is missing and the length is 1.
  EXPECT_EQ(from_text<SessionTime>("[1,2]"), R"({"created":1.0,"updated":2.0})");
  EXPECT_EQ(
      from_text<SessionTime>("[1]"),
      "error: invalid length 1, expected struct SessionTime with 4 elements at line 1 column 3");
  EXPECT_EQ(from_text<SessionTime>(R"({"created":"1","updated":2})"),
            "error: invalid type: string \"1\", expected f64 at line 1 column 14");
  // `attempt` is a floating point field, so `2` and `2.0` give the same record and both are
  // written as `2.0`; negative numbers are accepted.
  for (std::string_view attempt : {"2", "2.0", "-1"})
    EXPECT_EQ(from_value<SessionStatusRetry>(R"({"attempt":)" + std::string(attempt) +
                                             R"(,"message":"m","next":5})"),
              R"({"attempt":)" + std::string(attempt == "-1" ? "-1.0" : "2.0") +
                  R"(,"message":"m","next":5.0})");
  // `next` is missing as well, but the error names the first missing field in declaration order.
  EXPECT_EQ(from_value<SessionStatusRetry>(R"({"message":"m"})"), "error: missing field `attempt`");
}

TEST(RecordSession, WrittenAsValues) {
  Session s = *records::read_text<Session>(session(""));
  json::Value v = records::write_value(s);
  std::vector<std::string> keys;
  // Walks the object in its stored order, so this checks the order of the keys as well as which
  // are present.
  for (const auto& m : v.as_object()) keys.push_back(m.key);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"id", "projectID", "directory", "title", "version", "time"}));
  // JSON has no NaN, so a cost that is set but not a number is written as null, and the key stays.
  s.cost = std::nan("");
  EXPECT_TRUE(records::write_value(s).find("cost")->is_null());
  // The NaN has to go before the comparisons below: it is not equal to itself, so the sessions
  // would not match after the round trip.
  s.cost.reset();
  // The empty `diffs` list is present, not absent, and has to come out as `[]`.
  s.summary = SessionSummary{1, 0, 2, std::vector<FileDiff>{}};
  s.revert = SessionRevert{"m1", std::nullopt, std::nullopt, std::nullopt};
  EXPECT_EQ(
      json::write(records::write_value(s)),
      kHead.substr(0, kHead.find(R"(,"title")")) +
          R"(,"summary":{"additions":1.0,"deletions":0.0,"files":2.0,"diffs":[]},"title":"t","version":"1",)"
          R"("time":{"created":1.0,"updated":2.0},"revert":{"messageID":"m1"}})");
  std::vector<Session> two{s, s};
  json::Value list = records::write_value(two);
  ASSERT_TRUE(list.is_array());
  EXPECT_EQ(list.as_array().size(), 2u);
  // Reading the list back checks that the empty `diffs` and the unset fields of `revert` are still
  // told apart.
  EXPECT_EQ(*records::read_value<std::vector<Session>>(list), two);
}

}  // namespace
}  // namespace quelvarine
