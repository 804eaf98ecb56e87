// Records written to compact text and to JSON values: declaration order, absent optional fields
// left out, numbers in their forms, non-finite doubles as null, fixed discriminators first.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "json/src/json.h"
#include "quelvarine/src/gen/api/codec.h"
#include "quelvarine/src/gen/api/session.h"

namespace quelvarine {
namespace {

struct Counts {
  std::int64_t count = 0;
  double amount = 0;
  std::optional<std::string> note;
};
// The table is built by hand here because the fixed `type` entry has no member in the struct: it
// exists only in the output, ahead of `count`.
QV_RECORD_TABLE(Counts, make_table("Counts",
                                   {field<&Counts::count>("count"),
                                    field<&Counts::amount>("amount"), field<&Counts::note>("note")})
                            .with_fixed("type", "counts"));

struct AllOptional {
  std::optional<std::string> message;
};
QV_RECORD(AllOptional, field<&AllOptional::message>("message"));

// Each record is written twice, straight to text and through a JSON value, and both ways must give
// the same bytes.
TEST(RecordWriter, LeavesOutAbsentFieldsAndKeepsDeclarationOrder) {
  Session s;
  s.id = "s1";
  s.project_id = "p";
  s.directory = "/w";
  s.title = "t\"\n";
  s.version = "1";
  // The third time field is empty and leaves no trace in the output. The whole number 3 is written
  // as `3.0` and 1e16 in exponent form, since these fields are doubles.
  s.time = {3, 0.5, std::nullopt, 1e16};
  const std::string required =
      R"({"id":"s1","projectID":"p","directory":"/w","title":"t\"\n","version":"1","time":{"created":3.0,"updated":0.5,"archived":1e+16}})";
  EXPECT_EQ(records::write_text(s), required);
  EXPECT_EQ(json::write(records::write_value(s)), required);
  // A present NaN is written as null, unlike an absent cost, which has no key at all. The mode is
  // set before the permission list, yet the list is written first, because the declaration decides
  // the order.
  s.cost = std::nan("");
  s.permission_mode = PermissionMode::other("custom");
  s.permission =
      std::vector<PermissionRule>{{"bash", "*", PermissionAction(PermissionActionKnown::Ask)}};
  // Drops the closing brace of the first text and appends the new fields, so the earlier part must
  // stay unchanged.
  const std::string more =
      required.substr(0, required.size() - 1) +
      R"(,"cost":null,"permission":[{"permission":"bash","pattern":"*","action":"ask"}],)"
      R"("permissionMode":"custom"})";
  EXPECT_EQ(records::write_text(s), more);
  EXPECT_EQ(json::write(records::write_value(s)), more);
  EXPECT_EQ(records::write_text(AllOptional{}), "{}");
  EXPECT_EQ(json::write(records::write_value(AllOptional{})), "{}");
}

// In a JSON value the sign picks the integer kind, not the field's type: -5 in the signed `count`
// is held as i64 and 5 as u64. A double stays a double even when whole, so 5 becomes `5.0`.
TEST(RecordWriter, NumbersKeepTheFormOfTheirField) {
  json::Value v = records::write_value(Counts{-5, 5, std::nullopt});
  EXPECT_EQ(json::write(v), R"({"type":"counts","count":-5,"amount":5.0})");
  EXPECT_TRUE(v.find("count")->is_i64());
  EXPECT_TRUE(v.find("amount")->is_f64());
  EXPECT_TRUE(records::write_value(Counts{5, 0, std::nullopt}).find("count")->is_u64());
  // The smallest i64 is spelled as a subtraction because 9223372036854775808 does not fit a signed
  // literal. Negative zero must keep its sign.
  EXPECT_EQ(records::write_text(Counts{-9223372036854775807 - 1, -0.0, "n"}),
            R"({"type":"counts","count":-9223372036854775808,"amount":-0.0,"note":"n"})");
  EXPECT_TRUE(records::write_value(Counts{0, INFINITY, std::nullopt}).find("amount")->is_null());
}

}  // namespace
}  // namespace quelvarine
