// The engine's scheduled tasks: the timing union never fails the task, only a missing timing does.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "json/src/json.h"
#include "quelvarine/src/gen/api/scheduled_task.h"

namespace quelvarine {
namespace {

// Builds one scheduled task as JSON and varies its timing, the `spec` key, to show which inputs
// fail the whole task and which are kept. `task` assembles the text, and `read` turns it into a
// record and gives back just the spec or the error. The later tests read from text directly and
// cover absent optional fields and the positional form.
std::string task(std::string_view timing, std::string_view extra = R"(,"runCount":0)") {
  std::string t =
      R"({"id":"t1","title":"T","prompt":"p","directory":"/w","enabled":true,"createdAt":1)";
  // An empty `timing` leaves the key out altogether, which is not the same as passing `null`: the
  // first fails the task, the second is a spec that reads as null.
  if (!timing.empty()) t += R"(,"spec":)" + std::string(timing);
  return t + std::string(extra) + "}";
}

std::string read(const std::string& text) {
  // Callers pass well-formed JSON, since the parse result is dereferenced directly.
  auto r = records::read_value<ScheduledTask>(*json::parse(text));
  return r ? records::write_text(r->spec) : "error: " + r.error().to_string();
}

TEST(RecordScheduledTask, SpecsAndRequiredKeys) {
  // A spec matching a known shape is normalised: `ms` becomes `60000.0` and the extra `x` is
  // dropped. Anything else is kept as it came, so the unknown `weekly` type still has `day` as
  // `1`, and a cron without `expr` stays as it is.
  const std::pair<std::string, std::string> cases[] = {
      {task(R"({"type":"cron","expr":"0 * * * *"})"), R"({"type":"cron","expr":"0 * * * *"})"},
      {task(R"({"type":"every","ms":60000})"), R"({"type":"every","ms":60000.0})"},
      {task(R"({"type":"once","at":5,"x":1})"), R"({"type":"once","at":5.0})"},
      {task(R"({"type":"weekly","day":1})"), R"({"type":"weekly","day":1})"},
      {task(R"({"type":"cron"})"), R"({"type":"cron"})"},
      {task("null"), "null"},
      {task(""), "error: missing field `spec`"},
      {task(R"({"type":"cron","expr":"x"})", ""), "error: missing field `runCount`"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(read(text), expected) << text;
}

TEST(RecordScheduledTask, OptionalKeysAndArrayForm) {
  auto r = records::read_text<ScheduledTask>(
      task(R"({"type":"cron","expr":"x"})", R"(,"runCount":2,"model":"m")"));
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->agent || r->last_run || r->next_run || r->last_error);
  EXPECT_EQ(r->run_count, 2.0);
  // Eight elements are given but length 10 is reported, because positions 8 and 9 are optional and
  // count as absent; the first required position without an element is 10.
  auto short_array = records::read_text<ScheduledTask>(
      R"(["t1","T","p","/w",null,{"type":"once","at":1},true,1])");
  ASSERT_FALSE(short_array);
  // The message from text goes on with a line and column, so just its beginning is compared.
  EXPECT_TRUE(short_array.error().to_string().starts_with(
      "invalid length 10, expected struct ScheduledTask with 12 elements"))
      << short_array.error().to_string();
}

TEST(RecordScheduledTask, OnceSpecByPosition) {
  // The array form holds `at` alone; `type` takes no position.
  auto once = records::read_text<ScheduledTaskSpecOnce>("[1700000000000]");
  ASSERT_TRUE(once);
  EXPECT_EQ(once->at, 1700000000000.0);
  auto empty = records::read_text<ScheduledTaskSpecOnce>("[]");
  ASSERT_FALSE(empty);
  EXPECT_TRUE(empty.error().to_string().starts_with(
      "invalid length 0, expected struct ScheduledTaskSpecOnce with 1 element"))
      << empty.error().to_string();
}

}  // namespace
}  // namespace quelvarine
