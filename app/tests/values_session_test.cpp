// Sessions as JSON values: the six fixed keys with the optional ones in their places, records
// and lists inside whole, open enumerations as their word or the text held.
#include <gtest/gtest.h>

#include <cmath>

#include "app/src/values/record_writers.h"
#include "app/tests/support/values_support.h"
#include "quelvarine/src/gen/api/event.h"
#include "quelvarine/src/gen/api/session.h"

namespace {

using namespace values_test;
namespace q = quelvarine;

// The session text is split in two because `parentID`, `summary` and `share` are written between
// these halves. Neither half has outer commas or braces, so each test adds its own.
const std::string kFixed = R"("id":"s","projectID":"p","directory":"/d")";
// Times are in written form, with `1.0` and `2.0`. A session with more times than these two cannot
// use this half, so the case with `compacting` and `archived` spells its keys out.
const std::string kTail = R"("title":"t","version":"1","time":{"created":1.0,"updated":2.0})";

TEST(SessionValues, KeysInTheirOrder) {
  // `cost`, `permission`, `permissionMode`, `contentReplacements` and `revert` follow the time in
  // that order, whatever order they came in. Summary counts and the cost are doubles, so a given
  // cost of 0 is written as 0.0 and not left out. An empty `permission` list is likewise written
  // because it was given. A revert with just its message id writes no other keys.
  const Case cases[] = {
      {R"({"time":{"updated":2,"created":1},"version":"1","title":"t","directory":"/d","projectID":"p","id":"s"})",
       "{" + kFixed + "," + kTail + "}"},
      {R"({"id":"s","projectID":"p","directory":"/d","title":"t","version":"1","time":{"created":1,"updated":2},
          "share":{"url":"u"},"summary":{"files":3,"deletions":2,"additions":1},"parentID":"s0"})",
       "{" + kFixed +
           R"(,"parentID":"s0","summary":{"additions":1.0,"deletions":2.0,"files":3.0},"share":{"url":"u"},)" +
           kTail + "}"},
      {R"({"id":"s","projectID":"p","directory":"/d","title":"t","version":"1","time":{"archived":4,"compacting":3,"updated":2,"created":1},
          "revert":{"diff":"d","snapshot":"h","partID":"x","messageID":"m"},"contentReplacements":[{"replacement":"r","toolUseId":"c","kind":"tool-input"}],
          "permissionMode":"plan","permission":[{"action":"ask","pattern":"*","permission":"bash"}],"cost":0,
          "summary":{"additions":0,"deletions":0,"files":0,"diffs":[{"file":"f","before":"a","after":"b","additions":1,"deletions":1}]}})",
       "{" + kFixed +
           R"(,"summary":{"additions":0.0,"deletions":0.0,"files":0.0,"diffs":[{"file":"f","before":"a","after":"b","additions":1.0,"deletions":1.0}]},"title":"t","version":"1","time":{"created":1.0,"updated":2.0,"compacting":3.0,"archived":4.0},"cost":0.0,"permission":[{"permission":"bash","pattern":"*","action":"ask"}],"permissionMode":"plan","contentReplacements":[{"kind":"tool-input","toolUseId":"c","replacement":"r"}],"revert":{"messageID":"m","partID":"x","snapshot":"h","diff":"d"}})"},
      {R"({"id":"s","projectID":"p","directory":"/d","title":"t","version":"1","time":{"created":1,"updated":2},"permission":[],"revert":{"messageID":"m"}})",
       "{" + kFixed + "," + kTail + R"(,"permission":[],"revert":{"messageID":"m"}})"},
      // Words outside the known ones are written as held.
      {R"({"id":"s","projectID":"p","directory":"/d","title":"t","version":"1","time":{"created":1,"updated":2},
          "permission":[{"permission":"x","pattern":"y","action":"Maybe"}],"permissionMode":"yolo",
          "contentReplacements":[{"kind":"tool-output","toolUseId":"c","replacement":"r"}]})",
       "{" + kFixed + "," + kTail +
           R"(,"permission":[{"permission":"x","pattern":"y","action":"Maybe"}],"permissionMode":"yolo","contentReplacements":[{"kind":"tool-output","toolUseId":"c","replacement":"r"}]})"},
  };
  expect_written<q::Session>(cases, app::write_session_to_value);
}

// Starts from a session with no cost, then sets values on the record that JSON text could not have
// supplied.
TEST(SessionValues, CostsAndTimesThatAreNotFiniteAreNull) {
  auto session = record_from<q::Session>("{" + kFixed + "," + kTail + "}");
  // The cost was absent and now holds NaN, so the key must appear with null. Being held decides
  // whether the key is written; being finite decides the value.
  session.cost = std::nan("");
  session.time.updated = INFINITY;
  EXPECT_EQ(text_of(app::write_session_to_value(session)),
            "{" + kFixed +
                R"(,"title":"t","version":"1","time":{"created":1.0,"updated":null},"cost":null})");
  auto properties = q::EventSessionCreatedProperties{session};
  // The expected text reuses the session writer, whose output for this session was checked just
  // above, so this comparison is about the `info` wrapper and the session staying the same inside
  // it.
  EXPECT_EQ(text_of(app::write_event_session_created_properties_to_value(properties)),
            R"({"info":)" + text_of(app::write_session_to_value(session)) + "}");
}

}  // namespace
