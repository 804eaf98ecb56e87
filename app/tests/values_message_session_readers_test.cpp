// Message information and sessions read out of event JSON values: user and agent messages with
// their defaults, optional and plain nested records, and the lenient permission mode.
#include <gtest/gtest.h>

#include "app/src/values/record_readers.h"
#include "app/tests/support/values_support.h"
#include "json/src/json.h"

namespace {

namespace blocking = quelvarine::blocking;

using namespace values_test;

// Runs the single message reader over an object for each role, then over shortened, positional and
// failing input. Expected records name only the fields the input sets, so each comparison also
// checks that the other fields keep their defaults.
TEST(MessageInfoReader, UserAndAgentMessages) {
  // The input carries `time`, which has no counterpart in the expected record, so a key the reader
  // does not take must not fail the read.
  auto user = app::read_message_info_value(value_of(
      R"({"id":"m1","sessionID":"s1","role":"user","agent":"build","model":{"providerID":"p","modelID":"x"},"time":{"created":1}})"));
  ASSERT_TRUE(user.has_value());
  EXPECT_EQ(*user, (blocking::MessageInfo{.id = "m1",
                                          .session_id = "s1",
                                          .role = "user",
                                          .model = blocking::ModelRef{"p", "x"},
                                          .agent = "build"}));

  // An assistant message gives its provider and model ids at the top level. They must land in
  // `provider_id` and `model_id` and must not be gathered into `model`, which stays unset. The
  // integer cost 1 reads as the double 1.0.
  auto agent = app::read_message_info_value(value_of(
      R"({"id":"m2","role":"assistant","providerID":"p","modelID":"x","cost":1,"mode":"build","path":{"cwd":"/"},
          "tokens":{"input":5,"output":2.5,"reasoning":1,"cache":{"read":2,"write":3}}})"));
  ASSERT_TRUE(agent.has_value());
  EXPECT_EQ(agent->provider_id, "p");
  EXPECT_EQ(agent->model_id, "x");
  EXPECT_FALSE(agent->model.has_value());
  EXPECT_EQ(agent->cost, 1.0);
  EXPECT_EQ(agent->tokens, (blocking::Tokens{5, 2.5, 1, {2, 3}}));

  // This local name hides any outer `Tokens`, so the record type has to be written as
  // `blocking::Tokens` inside the test.
  struct Tokens {
    std::string text;
    blocking::Tokens expected;
  };
  // Missing counts are zero at both levels: with input 5 and cache read 2, the other three counts
  // stay 0. An array fills the fields by position, so `[1,2]` gives input 1 and output 2 and
  // leaves the rest at their defaults.
  const Tokens tokens[] = {
      {R"({"id":"m","tokens":{}})", {}},
      {R"({"id":"m","tokens":{"input":5,"cache":{"read":2}}})", {5, 0, 0, {2, 0}}},
      {R"({"id":"m","tokens":[1,2]})", {1, 2, 0, {}}},
  };
  for (const auto& t : tokens)
    EXPECT_EQ(app::read_message_info_value(value_of(t.text)).value().tokens, t.expected) << t.text;

  // A whole message may also be an array. One element is enough because the id comes first and the
  // fields after it have defaults.
  auto positional = app::read_message_info_value(value_of(R"(["m1"])"));
  ASSERT_TRUE(positional.has_value());
  EXPECT_EQ(*positional, blocking::MessageInfo{.id = "m1"});
  auto model_array = app::read_message_info_value(value_of(R"({"id":"m","model":["p","x"]})"));
  EXPECT_EQ(model_array.value().model, (blocking::ModelRef{"p", "x"}));
  // A null `model` counts as not given. This holds for optional fields; null for `cost` or
  // `tokens` is an error in the table below.
  EXPECT_FALSE(app::read_message_info_value(value_of(R"({"id":"m","model":null})"))
                   .value()
                   .model.has_value());

  // Defaults stand in for absent keys, not for wrong values: the string "1" is not converted to a
  // number, and null is refused for plain fields. A missing id is reported differently by shape,
  // as a missing field for an object and as a length for an array.
  const Failure failures[] = {
      {R"({"id":"m","cost":"1"})", R"(invalid type: string "1", expected f64)"},
      {R"({"id":"m","cost":null})", "invalid type: null, expected f64"},
      {R"({"id":"m","model":{"providerID":"p"}})", "missing field `modelID`"},
      {R"({"id":"m","tokens":null})", "invalid type: null, expected struct Tokens"},
      {R"({"id":"m","tokens":{"cache":null}})", "invalid type: null, expected struct CacheTokens"},
      {R"({"role":"user"})", "missing field `id`"},
      {R"([])", "invalid length 0, expected struct MessageInfo with 9 elements"},
      {R"(true)", "invalid type: boolean `true`, expected struct MessageInfo"},
  };
  for (const auto& f : failures)
    EXPECT_EQ(failure_of(app::read_message_info_value, f.text), f.message) << f.text;
}

// The list reader hands back a plain list with no failure to report. Of the four elements, the
// first is read through its `info` wrapper and the third directly as a message; the second has no
// id and the last is a number, so both are dropped and two remain.
TEST(MessageInfoReader, AListTakesEachInfoAndLeavesOutWhatDoesNotRead) {
  auto infos = app::read_message_infos_value(value_of(
      R"([{"info":{"id":"a"},"parts":[]},{"info":{"role":"user"},"parts":[]},{"id":"c"},3])"));
  // Stops the test here on a wrong size, since the next lines index into the list.
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(infos[0].id, "a");
  EXPECT_EQ(infos[1].id, "c");
  EXPECT_TRUE(app::read_message_infos_value(value_of(R"({"id":"a"})")).empty());
}

TEST(SessionReader, SessionsWithTheirDefaultsAndTheLenientMode) {
  auto bare = app::read_session_value(value_of(R"({"id":"s1"})"));
  ASSERT_TRUE(bare.has_value());
  EXPECT_EQ(*bare, blocking::Session{.id = "s1"});

  // `projectID`, `version`, `cost`, `permission`, `time.archived` and `revert.snapshot` are in the
  // input but not in the expected record; they are passed over without failing.
  auto full = app::read_session_value(value_of(
      R"({"id":"s","projectID":"p","directory":"/d","parentID":"s0","title":"T","version":"1","time":{"created":5,"updated":6,"archived":7},
          "permissionMode":"acceptEdits","revert":{"messageID":"m","partID":"x","snapshot":"h"},"cost":1,"permission":[]})"));
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(*full, (blocking::Session{.id = "s",
                                      .title = "T",
                                      .directory = "/d",
                                      .parent_id = "s0",
                                      .time = {5, 6},
                                      .permission_mode = "acceptEdits",
                                      .revert = blocking::SessionRevert{"m", "x"}}));
  // The session holds the mode as text, and this helper turns that text into the enumerator.
  EXPECT_EQ(blocking::known_permission_mode(*full), blocking::PermissionMode::AcceptEdits);

  struct Read {
    std::string text;
    blocking::Session expected;
  };
  // An unknown mode word leaves the mode at its default, as null does. A revert needs just its
  // message id, and a time without `updated` gets 0, so `{"created":5}` gives {5, 0}.
  const Read reads[] = {
      {R"({"id":"s","permissionMode":"other"})", {.id = "s"}},
      {R"({"id":"s","permissionMode":null,"parentID":null,"revert":null})", {.id = "s"}},
      {R"({"id":"s","revert":{"messageID":"m"}})",
       {.id = "s", .revert = blocking::SessionRevert{"m", {}}}},
      {R"({"id":"s","time":{"created":5}})", {.id = "s", .time = {5, 0}}},
  };
  for (const auto& r : reads)
    EXPECT_EQ(app::read_session_value(value_of(r.text)).value(), r.expected) << r.text;

  // The leniency covers unknown words and null, not other types: a mode of 3 still fails. `title`
  // refuses null although `parentID` takes it, because the title is a plain string with a default.
  const Failure failures[] = {
      {R"({"id":"s","permissionMode":3})", "invalid type: integer `3`, expected a string"},
      {R"({"id":"s","title":null})", "invalid type: null, expected a string"},
      {R"({"id":"s","revert":{"partID":"p"}})", "missing field `messageID`"},
      {R"({"id":"s","time":null})", "invalid type: null, expected struct SessionTime"},
      {R"({"title":"t"})", "missing field `id`"},
  };
  for (const auto& f : failures)
    EXPECT_EQ(failure_of(app::read_session_value, f.text), f.message) << f.text;
}

}  // namespace
