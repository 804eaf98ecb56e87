// Reading event JSON by JSON pointer: a member of the kind asked for, or nothing when it is
// missing or of another kind.
#include <gtest/gtest.h>

#include "app/src/values/json_reads.h"
#include "app/tests/support/values_support.h"

namespace {

using namespace values_test;

// The value lives as long as the tests, so pointers into it stay valid. The key a/b with ~x inside
// it needs escaping in a pointer.
const json::Value kEvent = value_of(
    R"({"type":"message.part.updated","properties":{"part":{"id":"p","time":{"start":3,"end":-1.5},"synthetic":false,
        "a/b":{"~x":"escaped"},"list":[{"n":7}]},"delta":""}})");

TEST(JsonReads, EachKindOrNothing) {
  EXPECT_EQ(app::string_at(kEvent, "/type"), "message.part.updated");
  // An empty string is a found value and differs from nothing.
  EXPECT_EQ(app::string_at(kEvent, "/properties/delta"), "");
  // In a JSON pointer ~1 stands for a slash and ~0 for a tilde, so this path reaches a/b and then
  // ~x.
  EXPECT_EQ(app::string_at(kEvent, "/properties/part/a~1b/~0x"), "escaped");
  EXPECT_EQ(app::number_at(kEvent, "/properties/part/time/start"), 3.0);
  EXPECT_EQ(app::number_at(kEvent, "/properties/part/time/end"), -1.5);
  EXPECT_EQ(app::number_at(kEvent, "/properties/part/list/0/n"), 7.0);
  // A stored false must not be taken for a missing member.
  EXPECT_EQ(app::bool_at(kEvent, "/properties/part/synthetic"), false);
  ASSERT_NE(app::object_at(kEvent, "/properties/part/time"), nullptr);
  EXPECT_EQ(app::object_at(kEvent, "/properties/part/time")->size(), 2u);
  ASSERT_NE(app::array_at(kEvent, "/properties/part/list"), nullptr);
  // The empty pointer names the whole value, and the address shows that no copy is made.
  EXPECT_EQ(app::value_at(kEvent, ""), &kEvent);

  // Missing members and members of another kind are both nothing.
  EXPECT_EQ(app::string_at(kEvent, "/properties/info/id"), std::nullopt);
  EXPECT_EQ(app::string_at(kEvent, "/properties/part/time"), std::nullopt);
  EXPECT_EQ(app::number_at(kEvent, "/properties/part/id"), std::nullopt);
  // The list has one element, so index 1 is past its end.
  EXPECT_EQ(app::number_at(kEvent, "/properties/part/list/1/n"), std::nullopt);
  EXPECT_EQ(app::bool_at(kEvent, "/type"), std::nullopt);
  EXPECT_EQ(app::object_at(kEvent, "/properties/part/list"), nullptr);
  EXPECT_EQ(app::array_at(kEvent, "/properties/part/time"), nullptr);
  // A pointer that is not empty must begin with a slash.
  EXPECT_EQ(app::value_at(kEvent, "properties"), nullptr);
}

}  // namespace
