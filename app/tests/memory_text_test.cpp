// How a memory reads in the panel: the text and time of a hit, its timestamps and its one-line
// title.
#include "app/src/model/memory_text.h"
#include "json/src/reader.h"

#include <gtest/gtest.h>

namespace {

// Each row pairs a text with milliseconds since 1970 in UTC, or nullopt where the text is refused.
// A time without a zone reads as UTC, and an offset is taken off the clock time: 05:00 at +05:00
// gives 0, while 00:00 at -01:00 gives 3600000. The 2000-03-01 row is day 11017, which comes out
// right only if 29 February 2000 is counted.
TEST(MemoryText, Timestamps) {
  const double day = 86400000;
  struct Case {
    std::string text;
    std::optional<double> ms;
  };
  const std::vector<Case> cases{
      {"1970-01-02", day},
      {"1970-01-01T00:00:01Z", 1000},
      {"1970-01-01T00:00:01", 1000},
      {"1970-01-01T00:00:01.5z", 1500},
      {"1970-01-01T05:00:00+05:00", 0},
      {"1970-01-01T05:30:00+0530", 0},
      {"1970-01-01T00:00:00-01:00", 3600000},
      {"1970-01-01T05:00:00+05", 0},  // a zone of three characters is whole hours
      {"2000-03-01", 951868800000.0},
      {"1970-01-01T00:00:00+0", std::nullopt},  // a zone of two characters
      {"1970-01-01T00:00:00X", std::nullopt},
      {"1970-01-0", std::nullopt},
      {"1970-01-01T00:00", std::nullopt},
      {"yesterday!", std::nullopt},
  };
  // Optionals are compared here, so a row that expects 0 still fails when the parser refuses its
  // text.
  for (const Case& c : cases) EXPECT_EQ(app::parse_memory_timestamp(c.text), c.ms) << c.text;
}

TEST(MemoryText, Summaries) {
  // One character over the limit: 161 letters are cut to 160 and an ellipsis, while the row of
  // exactly 160 stays whole.
  const std::string long_line(161, 'a');
  const std::vector<std::pair<std::string, std::string>> cases{
      {"[2026-12-01T09:00:00Z] The build uses Ninja\nmore", "The build uses Ninja"},
      {"[note] kept whole", "[note] kept whole"},
      {"\n   \n  third line  \nfourth", "third line"},
      {long_line, std::string(160, 'a') + "…"},
      {std::string(160, 'b'), std::string(160, 'b')},
      {"  \n ", ""},
  };
  // The first line with visible text is taken and trimmed. A bracketed prefix is dropped when it
  // holds a timestamp, and "[note]" stays.
  for (const auto& [text, summary] : cases) EXPECT_EQ(app::memory_summary(text), summary) << text;
}

// The outer optional says whether the hit can be shown at all, the inner one whether it has a
// usable date. Text that is missing, blank or not a string loses the whole hit, but a date of the
// wrong type loses just the date.
TEST(MemoryText, AHitsTextIsTrimmedAndAHitWithoutTextIsSkipped) {
  using Read = std::optional<std::pair<std::string, std::optional<std::string>>>;
  const std::vector<std::pair<std::string, Read>> cases{
      {R"({"text":"  Tests run under the sanitizer.\n","occurredAt":"2026-12-01"})",
       std::pair{std::string("Tests run under the sanitizer."),
                 std::optional<std::string>("2026-12-01")}},
      {R"({"text":"No date here"})", std::pair{std::string("No date here"), std::nullopt}},
      {R"({"text":"A date of another kind","occurredAt":17})",
       std::pair{std::string("A date of another kind"), std::nullopt}},
      {R"({"text":" \t\n ","occurredAt":"2026-12-01"})", std::nullopt},
      {R"({"text":""})", std::nullopt},
      {R"({"text":42})", std::nullopt},
      {R"({"occurredAt":"2026-12-01"})", std::nullopt},
      {R"("just a string")", std::nullopt},
  };
  for (const auto& [hit, read] : cases) {
    auto value = json::parse(hit);
    // Stops the test on a row that is not valid JSON, because the next line dereferences the
    // parsed value.
    ASSERT_TRUE(value) << hit;
    EXPECT_EQ(app::event_text_and_time(*value), read) << hit;
  }
}

}  // namespace
