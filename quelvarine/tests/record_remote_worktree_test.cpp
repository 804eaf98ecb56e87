// The engine's pairing offer, paired devices and worktree read from answer text.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "quelvarine/src/gen/api/remote_bridge.h"
#include "quelvarine/src/gen/api/remote_bridge_device.h"
#include "quelvarine/src/gen/api/worktree.h"
#include "quelvarine/tests/support/record_outcome.h"

namespace quelvarine {
namespace {

using test_support::from_text;

// Reads three small engine records from answer text and compares either the rewritten JSON or the
// exact error with its line and column. One table serves all three types, because a row carries
// the reading function along with its input. The rows cover key order, unknown keys, number kinds,
// and positional arrays that are too short or too long.
TEST(RecordRemoteWorktree, OffersDevicesAndWorktrees) {
  // Numbers show their field type when written: `protocol` is an i64 and stays `1`, while
  // `expiresAt` is an f64 and gains `.0`. Keys come out in this order even when the input has them
  // reversed.
  const std::string offer =
      R"({"token":"t","deviceID":"d","protocol":1,"path":"/p","expiresAt":1700000000000.0})";
  // For short arrays, the reported length is the position of the first required field that got no
  // element, not the number of elements given. `["d"]` and `["d","n"]` both report 2: `name` at
  // position 1 is optional and may be absent, but `createdAt` at position 2 may not. Key matching
  // is exact, so `lastSeenAT` is skipped as unknown.
  const test_support::ReadCase cases[] = {
      {from_text<RemoteBridgeEnrollment>,
       R"({"expiresAt":1700000000000,"path":"/p","protocol":1,"deviceID":"d","token":"t"})", offer},
      {from_text<RemoteBridgeEnrollment>,
       R"({"token":"t","deviceID":"d","protocol":1,"expiresAt":1})",
       "error: missing field `path` at line 1 column 55"},
      {from_text<RemoteBridgeEnrollment>, R"({"deviceID":"d","protocol":1,"expiresAt":1})",
       "error: missing field `token` at line 1 column 43"},
      {from_text<RemoteBridgeEnrollment>, R"(["t","d",1.0,"/p",1])",
       "error: invalid type: floating point `1.0`, expected i64 at line 1 column 12"},
      {from_text<RemoteBridgeEnrollment>, R"(["t","d",-1,"/p",1.5])",
       R"({"token":"t","deviceID":"d","protocol":-1,"path":"/p","expiresAt":1.5})"},
      {from_text<RemoteBridgeEnrollment>, R"(["t","d",1,"/p","5"])",
       "error: invalid type: string \"5\", expected f64 at line 1 column 19"},
      {from_text<RemoteBridgeEnrollment>, R"(["t","d",1,"/p"])",
       "error: invalid length 4, expected struct RemoteBridgeEnrollment with 5 elements at line 1 "
       "column 16"},
      {from_text<RemoteBridgeEnrollment>, R"(["t","d",1,"/p",1,2])",
       "error: trailing characters at line 1 column 19"},
      {from_text<RemoteBridgeDevice>, R"({"id":"d","name":null,"createdAt":5,"lastSeenAT":7})",
       R"({"id":"d","createdAt":5.0})"},
      {from_text<RemoteBridgeDevice>, R"(["d",null,5])", R"({"id":"d","createdAt":5.0})"},
      {from_text<RemoteBridgeDevice>, R"(["d"])",
       "error: invalid length 2, expected struct RemoteBridgeDevice with 5 elements at line 1 "
       "column 5"},
      {from_text<RemoteBridgeDevice>, R"(["d","n"])",
       "error: invalid length 2, expected struct RemoteBridgeDevice with 5 elements at line 1 "
       "column 9"},
      {from_text<RemoteBridgeDevice>, R"({"id":"d","createdAt":null})",
       "error: invalid type: null, expected f64 at line 1 column 26"},
      {from_text<Worktree>, R"({"name":"n","branch":"b","directory":"/d","x":1})",
       R"({"name":"n","branch":"b","directory":"/d"})"},
      {from_text<Worktree>, R"({"name":"n","branch":"b"})",
       "error: missing field `directory` at line 1 column 25"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.read(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace quelvarine
