// Permission requests and rules read from text and values in both forms, written back as values
// in declaration order, and the permission words read from owned values.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "json/src/json.h"
#include "quelvarine/src/gen/api/permission_request.h"
#include "quelvarine/src/gen/api/permission_rule.h"
#include "quelvarine/src/gen/api/permission_words.h"
#include "quelvarine/tests/support/record_outcome.h"

namespace quelvarine {
namespace {

using namespace test_support;

// Left without its closing brace so that fields can be appended. The strings below are built from
// this one and from kSix during initialization, which runs in order of declaration, so both must
// stay above their users.
const std::string kRequired =
    R"({"id":"r1","sessionID":"s","permission":"bash","patterns":[],"metadata":{},"always":[])";
const std::string kWritten = kRequired + "}";
// The extra text must bring its own leading comma; with an empty one the result equals kWritten.
std::string request(std::string_view extra) { return kRequired + std::string(extra) + "}"; }

// The array form with six elements, one for each required field in declaration order. The optional
// tool would be the seventh.
const std::string kSix = R"(["r1","s","bash",["*.ts"],{"k":[1,null]},["git *"]])";
const std::string kSixWritten =
    R"({"id":"r1","sessionID":"s","permission":"bash","patterns":["*.ts"],"metadata":{"k":[1,null]},"always":["git *"]})";
// Swaps the final bracket for a comma, the given text and a new bracket. The text may hold more
// than one element: ["m","c"],1 makes an array of eight.
std::string seven(std::string_view tool) {
  return kSix.substr(0, kSix.size() - 1) + "," + std::string(tool) + "]";
}
const std::string kWithTool =
    kSixWritten.substr(0, kSixWritten.size() - 1) + R"(,"tool":{"messageID":"m","callID":"c"}})";

// A null tool reads like an absent one, and unknown keys are skipped however deep they nest.
// Inside the free-form metadata a repeated key is allowed: b is 1 and then "x", and the result
// keeps b in its first place with the last value.
TEST(RecordPermission, RequestsFromText) {
  const Case reads[] = {
      {request(""), kWritten},
      {request(R"(,"tool":null)"), kWritten},
      {request(R"(,"tool":{"callID":"c","messageID":"m"},"x":{"deep":[[[]]]})"),
       kRequired + R"(,"tool":{"messageID":"m","callID":"c"}})"},
      {R"({"id":"r1","sessionID":"s","permission":"p","patterns":[],"metadata":{"b":1,"a":[true,null],"b":"x"},"always":[]})",
       R"({"id":"r1","sessionID":"s","permission":"p","patterns":[],"metadata":{"b":"x","a":[true,null]},"always":[]})"},
      {kSix, kSixWritten},
      {seven("null"), kSixWritten},
      {seven(R"(["m","c"])"), kWithTool},
  };
  for (const Case& c : reads) EXPECT_EQ(from_text<PermissionRequest>(c.text), c.expected) << c.text;

  // The third member is a piece of the input that ties the failure to a place, since errors from
  // text carry a position. Several rows turn on a choice: with several fields missing the first in
  // declaration order is named, so {"always":[]} reports id; "sessionId" is an unknown key and
  // leaves sessionID missing; a second tool is a duplicate even when both are null. The
  // five-element array is told that 7 are expected, though six would do, because the message
  // counts the optional tool.
  const Failure failures[] = {
      {R"({"id":"r1","sessionID":"s","permission":"bash","patterns":[],"always":[]})",
       "missing field `metadata`", "}"},
      {R"({"always":[]})", "missing field `id`", "}"},
      {R"({"id":"r1","sessionId":"s","permission":"bash","patterns":[],"metadata":{},"always":[]})",
       "missing field `sessionID`", "}"},
      {R"({"id":"r1","sessionID":"s","permission":"bash","patterns":[],"metadata":null,"always":[]})",
       "invalid type: null, expected a map", "null"},
      {R"({"id":"r1","sessionID":"s","permission":"bash","patterns":["a",null],"metadata":{},"always":[]})",
       "invalid type: null, expected a string", "null"},
      {R"({"id":"r1","sessionID":"s","permission":"bash","patterns":["a",1],"metadata":{},"always":[]})",
       "invalid type: integer `1`, expected a string", ",1"},
      {R"({"id":"r1","sessionID":"s","permission":"bash","patterns":"a","metadata":{},"always":[]})",
       "invalid type: string \"a\", expected a sequence", R"("a")"},
      {request(R"(,"tool":{"messageID":"m"})"), "missing field `callID`", R"("m"})"},
      {request(R"(,"tool":["m"])"),
       "invalid length 1, expected struct PermissionRequestTool with 2 elements", R"(["m"])"},
      {request(R"(,"tool":"x")"),
       "invalid type: string \"x\", expected struct PermissionRequestTool", R"("x")"},
      {request(R"(,"tool":null,"tool":null)"), "duplicate field `tool`", R"(null,"tool")"},
      {kSix.substr(0, kSix.rfind(",[")) + "]",
       "invalid length 5, expected struct PermissionRequest with 7 elements", "]"},
      {seven(R"(["m","c"],1)"), "trailing characters", R"("c"],1)"},
      {"5", "invalid type: integer `5`, expected struct PermissionRequest", "5"},
  };
  for (const Failure& f : failures)
    EXPECT_EQ(from_text<PermissionRequest>(f.text), f.expected()) << f.text;
}

// Values carry no position, so the messages end after the reason. The eight-element array shows
// the other difference: the text reader stops with "trailing characters" at the surplus element,
// while the value reader reports the length 8.
TEST(RecordPermission, RequestsFromValues) {
  const Case cases[] = {
      {seven(R"({"messageID":"m","callID":"c"})"), kWithTool},
      {request(R"(,"tool":null)"), kWritten},
      {seven(R"(["m","c"],1)"), "error: invalid length 8, expected fewer elements in array"},
      {kSix.substr(0, kSix.rfind(",[")) + "]",
       "error: invalid length 5, expected struct PermissionRequest with 7 elements"},
      {R"({"id":"r1","sessionID":"s","permission":"bash","patterns":[],"metadata":null,"always":[]})",
       "error: invalid type: null, expected a map"},
      {request(R"(,"tool":5)"),
       "error: invalid type: integer `5`, expected struct PermissionRequestTool"},
      {R"({"always":[]})", "error: missing field `id`"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(from_value<PermissionRequest>(c.text), c.expected) << c.text;
  // The answer of the pending list, read whole and handed on as a value.
  const std::string list = "[" + kSix + "," + seven(R"(["m","c"])") + "]";
  // The first element omits the tool and the second holds it in array form. Both come out as
  // objects, so the form of the input does not survive the reading.
  auto requests = records::read_text<std::vector<PermissionRequest>>(list);
  ASSERT_TRUE(requests);
  EXPECT_EQ(json::write(records::write_value(*requests)),
            "[" + kSixWritten + "," + kWithTool + "]");
  // Indexes count from zero in declaration order, so the seventh field gives 6. The lookup is
  // case-sensitive and answers -1 for a name it does not know.
  EXPECT_EQ(match_permission_request_field_name("tool"), 6);
  EXPECT_EQ(match_permission_request_field_name("sessionId"), -1);
}

// The action accepts words beyond the known ones and keeps them, so "sometimes" is written back as
// it came. An object with the word as its one key and null as the value is a second spelling of
// the same word: {"deny":null} is written as "deny". Unlike the tool of a request, a rule's third
// element is required.
TEST(RecordPermission, Rules) {
  const Case cases[] = {
      {R"({"permission":"edit","pattern":"src/*","action":"allow"})",
       R"({"permission":"edit","pattern":"src/*","action":"allow"})"},
      {R"(["edit","*","sometimes"])",
       R"({"permission":"edit","pattern":"*","action":"sometimes"})"},
      {R"(["edit","*"])",
       "error: invalid length 2, expected struct PermissionRule with 3 elements at line 1 column "
       "12"},
      {R"({"permission":"edit","pattern":"*","action":{"deny":null}})",
       R"({"permission":"edit","pattern":"*","action":"deny"})"},
      {R"({"permission":"edit","pattern":"*"})",
       "error: missing field `action` at line 1 column 35"},
  };
  for (const Case& c : cases) EXPECT_EQ(from_text<PermissionRule>(c.text), c.expected) << c.text;
  // The written text cannot tell a known word from an unknown one with the same spelling, so the
  // held value is compared directly.
  EXPECT_TRUE(records::read_text<PermissionRule>(cases[0].text)->action ==
              PermissionActionKnown::Allow);
  // Built in code instead of read: the members go in the order permission, pattern, action, and an
  // action outside the known set is written with its own text.
  PermissionRule rule{"read", "*", PermissionAction::other("later")};
  EXPECT_EQ(json::write(records::write_value(rule)),
            R"({"permission":"read","pattern":"*","action":"later"})");
}

// A word may come as a string or as a one-key object with a null value. A string that matches no
// known word is kept as other, while a value of the wrong shape is an error that names the enum.
TEST(RecordPermission, WordsFromOwnedValues) {
  struct Word {
    std::string_view text;
    std::string_view expected;  // the word held, "known " before a known one, or the error
  };
  // The prefix shows what the wire text alone would hide, whether the word was recognised. "plan"
  // gives "known plan" but "Plan" gives "other Plan", because matching is case-sensitive.
  auto mode = [](std::string_view text) -> std::string {
    auto r = read_permission_mode_from_owned_value(*json::parse(text));
    if (!r) return r.error().to_string();
    return (r->is_known() ? "known " : "other ") + std::string(r->wire_text());
  };
  const std::string_view mode_error =
      "data did not match any variant of untagged enum PermissionMode";
  // {"auto":null} is accepted, but a value other than null or a second key makes the object fail,
  // even when both keys are known words.
  const Word modes[] = {
      {R"("plan")", "known plan"},
      {R"("Plan")", "other Plan"},
      {R"({"auto":null})", "known auto"},
      {R"("dontAsk")", "known dontAsk"},
      {R"({"auto":true})", mode_error},
      {"true", mode_error},
      {"1", mode_error},
      {"null", mode_error},
      {"[]", mode_error},
      {R"({"auto":null,"plan":null})", mode_error},
  };
  for (const Word& w : modes) EXPECT_EQ(mode(w.text), w.expected) << w.text;

  // The value is built directly, without parsing, and the word is compared with the enumerator,
  // which proves it was recognised.
  auto reply =
      read_event_permission_replied_properties_reply_from_owned_value(json::Value("always"));
  ASSERT_TRUE(reply);
  EXPECT_TRUE(*reply == EventPermissionRepliedPropertiesReplyKnown::Always);
  auto empty = read_event_permission_replied_properties_reply_from_owned_value(json::Value(""));
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->is_known());
  EXPECT_EQ(empty->other_text(), "");
  // A number holds no word, so it fails here as it does for the mode. The message carries this
  // enum's own name, so each reader must pass its own.
  EXPECT_EQ(
      read_event_permission_replied_properties_reply_from_owned_value(json::Value(2))
          .error()
          .to_string(),
      "data did not match any variant of untagged enum EventPermissionRepliedPropertiesReply");
}

}  // namespace
}  // namespace quelvarine
