// Schedule times: cron fields and lines, one-off date-times, the next minute a line fires, and
// UTC time stamps. Local-time cases run in a fixed zone with daylight saving.
#include "app/src/model/schedule_value.h"
#include "app/src/schedule/cron_field.h"
#include "app/src/schedule/schedule_time.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using app::CronFields;

// Bit v of the mask stands for the value v, so each value must lie in 0-63. The one being shifted
// is 64 bits wide because minutes go past 31: in bits({0, 15, 30, 45}) a 32-bit one could not
// reach bit 45.
std::uint64_t bits(std::initializer_list<int> values) {
  std::uint64_t m = 0;
  for (int v : values) m |= std::uint64_t{1} << v;
  return m;
}

std::int64_t utc(int y, int mo, int d, int h, int mi, int s = 0) {
  return app::make_time(true, y, mo, d, h, mi, s);
}

// The time zone belongs to the whole process, so each test puts back what it found; otherwise
// later tests would read local times by Berlin's clock.
class LocalZone : public ::testing::Test {
 protected:
  void SetUp() override {
    // The text is copied before setenv runs, since the pointer from getenv may no longer hold the
    // old value afterwards.
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
  }
  void TearDown() override {
    // An unset TZ and an empty one mean different things to the C library, so the optional keeps
    // them apart and an unset variable is removed again.
    if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    // Changing the variable alone is not enough: tzset makes the C library take up the new zone.
    tzset();
  }
  std::optional<std::string> saved_;
};

// A start with a step but no end runs to the top of the field: "5/20" in 0-59 gives 5, 25 and 45.
// With a range the step stops at its end, which can itself be hit: "1-10/3" gives 1, 4, 7 and 10.
TEST(CronField, ValuesOfItemsListsRangesAndSteps) {
  struct Case {
    const char* text;
    std::uint32_t lo, hi;
    std::uint64_t mask;
  } cases[] = {
      {"*", 0, 59, (std::uint64_t{1} << 60) - 1},
      {"*/15", 0, 59, bits({0, 15, 30, 45})},
      {"5/20", 0, 59, bits({5, 25, 45})},
      {"1-5", 0, 7, bits({1, 2, 3, 4, 5})},
      {"1,3,5", 0, 7, bits({1, 3, 5})},
      {"1-10/3", 1, 31, bits({1, 4, 7, 10})},
      {"+7", 0, 59, bits({7})},
      {"2/+30", 0, 59, bits({2, 32})},
  };
  for (const Case& c : cases) {
    auto got = app::parse_cron_field(c.text, c.lo, c.hi, "minute");
    // A failed parse has to end the test here, because the next check reads the value.
    ASSERT_TRUE(got) << c.text << ": " << got.error();
    EXPECT_EQ(*got, c.mask) << c.text;
  }
}

// A backward range such as "5-1" does not wrap round the week, a space is not trimmed, and a
// number too large for 32 bits must be refused rather than cut down to one that fits.
TEST(CronField, EveryFaultNamesTheFieldAndRepeatsItsWholeText) {
  struct Case {
    const char* text;
    std::uint32_t lo, hi;
    const char* name;
  } cases[] = {
      {"", 0, 59, "minute"},    {"1,,2", 0, 59, "minute"},    {"*/0", 0, 59, "minute"},
      {"60", 0, 59, "minute"},  {"0", 1, 31, "day of month"}, {"mon", 0, 7, "weekday"},
      {"5-1", 0, 7, "weekday"}, {"*-5", 0, 59, "minute"},     {" 5", 0, 59, "minute"},
      {"-5", 0, 59, "minute"},  {"1/x", 0, 59, "minute"},     {"99999999999", 0, 59, "minute"},
  };
  for (const Case& c : cases) {
    auto got = app::parse_cron_field(c.text, c.lo, c.hi, c.name);
    ASSERT_FALSE(got) << c.text;
    // The bounds in the message are the ones passed in, and the quoted text is the whole field
    // even if one item is at fault: "1,,2" is quoted in full, not just its empty item.
    EXPECT_EQ(got.error(), std::string("cron ") + c.name + " \"" + c.text + "\" is not valid (" +
                               std::to_string(c.lo) + "-" + std::to_string(c.hi) +
                               ", *, lists, ranges, */n)");
  }
}

// The case of -1 needs division that rounds down: rounding towards zero would put it on the first
// day of 1970. 2000 is a leap year because it divides by 400.
TEST(UtcTimestamp, CivilDatesAroundTheEpochAndLeapDays) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "1970-01-01T00:00:00Z"},
      {-1, "1969-12-31T23:59:59Z"},
      {951782400, "2000-02-29T00:00:00Z"},
      {utc(2026, 12, 4, 9, 0), "2026-12-04T09:00:00Z"},
      {-62135596800, "0001-01-01T00:00:00Z"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(app::format_utc_timestamp(seconds), text);
}

// An offset is taken away from the written time to reach UTC: 09:00+01:00 is 3600 seconds earlier
// than 09:00Z, and 09:00-0130 is 90 * 60 = 5400 seconds later. A fraction of a second is dropped.
TEST(ScheduleTime, OneOffTimesWithSecondsFractionsAndZones) {
  const std::int64_t nine = utc(2026, 12, 4, 9, 0);
  const std::pair<const char*, std::int64_t> cases[] = {
      {"2026-12-04T09:00", nine},
      {"2026-12-04 09:00", nine},
      {"  2026-12-04t09:00:30.5  ", nine + 30},
      {"2026-12-04T09:00+01:00", nine - 3600},
      {"2026-12-04T09:00-0130", nine + 5400},
      {"2026-12-04T09:00:00Z", nine},
      {"2028-02-29T09:00", utc(2028, 2, 29, 9, 0)},
  };
  for (const auto& [text, instant] : cases) {
    auto got = app::parse_schedule_time(text, true);
    ASSERT_TRUE(got) << text << ": " << got.error();
    EXPECT_EQ(*got, instant) << text;
  }
}

// Two failures are told apart. A text of the wrong shape gets the help text as well; one of the
// right shape that names a missing month, day or hour gets only "no such time". An offset of 24
// hours counts as wrong shape.
TEST(ScheduleTime, TextsThatAreNoTimeOrNoSuchTime) {
  const std::string help = std::string(app::kScheduleHelp);
  const std::pair<const char*, std::string> cases[] = {
      {"tomorrow", "not a time: \"tomorrow\"; " + help},
      {"2026-12-04T09:00 CET", "not a time: \"2026-12-04T09:00 CET\"; " + help},
      {"2026-12-04T09:00+24:00", "not a time: \"2026-12-04T09:00+24:00\"; " + help},
      {"2026-12-04T09:00:3", "not a time: \"2026-12-04T09:00:3\"; " + help},
      {"2026-02-29T09:00", "no such time: \"2026-02-29T09:00\""},
      {"2026-12-04T-1:00", "no such time: \"2026-12-04T-1:00\""},
      {"2026-13-04T09:00", "no such time: \"2026-13-04T09:00\""},
  };
  for (const auto& [text, error] : cases) {
    auto got = app::parse_schedule_time(text, true);
    ASSERT_FALSE(got) << text;
    EXPECT_EQ(got.error(), error);
  }
}

// In "60 9 * * 8" both the minute and the weekday are out of range, yet the error names the
// weekday, so the order in which fields are checked shows in the message. Four fields are not a
// short cron line; they go to the one-off reader.
TEST(CronExpression, FiveFieldsAreALineAnythingElseAOneOffTime) {
  const std::string help = std::string(app::kScheduleHelp);
  const std::pair<const char*, std::string> errors[] = {
      {"   ", "a schedule needs a time; " + help},
      {"*/0 9 * * 1-5", "cron minute \"*/0\" is not valid (0-59, *, lists, ranges, */n)"},
      {"5-2 9 * * *", "cron minute \"5-2\" is not valid (0-59, *, lists, ranges, */n)"},
      {"60 9 * * 8", "cron weekday \"8\" is not valid (0-7, *, lists, ranges, */n)"},
      {"0 9 * *", "not a time: \"0 9 * *\"; " + help},
  };
  for (const auto& [text, error] : errors) {
    auto got = app::parse_cron_expression(text, true);
    ASSERT_FALSE(got) << text;
    EXPECT_EQ(got.error(), error);
  }
  auto line = app::parse_cron_expression(" 0  9 * * 1-5 ", true);
  ASSERT_TRUE(line && std::holds_alternative<CronFields>(*line));
  const CronFields& cron = std::get<CronFields>(*line);
  EXPECT_EQ(cron.weekdays, bits({1, 2, 3, 4, 5}));
  // The flag records how the field was written, which the mask alone cannot tell; day matching
  // depends on it.
  EXPECT_TRUE(cron.days_any);
  EXPECT_FALSE(cron.weekdays_any);
  // Sunday may be written 0 or 7, but it is stored as bit 0, the number that matching against a
  // broken-down time uses.
  auto sunday = app::parse_cron_expression("0 0 * * 7", true);
  EXPECT_EQ(std::get<CronFields>(*sunday).weekdays, bits({0}));
  auto once = app::parse_cron_expression("2026-12-04T09:00Z", true);
  ASSERT_TRUE(once && std::holds_alternative<app::Once>(*once));
}

// The line must parse as five fields, as its CronFields are taken without a further check.
// ASSERT_TRUE cannot be used here because it returns no value.
std::optional<std::int64_t> next(const char* line, std::int64_t from, bool in_utc = true) {
  auto when = app::parse_cron_expression(line, in_utc);
  EXPECT_TRUE(when && std::holds_alternative<CronFields>(*when)) << line;
  return app::next_cron_run(std::get<CronFields>(*when), from, in_utc);
}

TEST(NextCronRun, WeekdaysDaysOfMonthAndLinesThatNeverRun) {
  // 2026-12-07 is a Monday, 2026-12-04 a Friday.
  EXPECT_EQ(next("0 9 * * 1-5", utc(2026, 12, 7, 8, 59, 30)), utc(2026, 12, 7, 9, 0));
  // The search starts after the given instant: from Friday 09:00 exactly, the answer is Monday,
  // not the same minute.
  EXPECT_EQ(next("0 9 * * 1-5", utc(2026, 12, 4, 9, 0)), utc(2026, 12, 7, 9, 0));
  EXPECT_EQ(next("0 0 13 * 5", utc(2026, 11, 10, 0, 0)), utc(2026, 11, 13, 0, 0));
  EXPECT_EQ(next("0 0 13 * 5", utc(2026, 11, 13, 0, 0)), utc(2026, 11, 20, 0, 0))
      << "the 13th or a Friday";
  // The step gives days 1, 11, 21 and 31, so Wednesday the 11th would come first if the day field
  // counted. The answer is Friday the 13th.
  EXPECT_EQ(next("0 0 */10 * 5", utc(2026, 11, 10, 0, 0)), utc(2026, 11, 13, 0, 0))
      << "a day field that begins with * leaves the weekday to decide";
  EXPECT_EQ(next("0 0 * * 7", utc(2026, 12, 4, 0, 0)), utc(2026, 12, 6, 0, 0));
  EXPECT_EQ(next("0 0 31 2 *", utc(2026, 1, 1, 0, 0)), std::nullopt);
}

TEST(NextCronRun, TwoOpenDayFieldsWithAStepThinTheDays) {
  // Both fields begin with "*": a day must be in both sets, so a step in either one counts.
  EXPECT_EQ(next("0 0 */2 * *", utc(2026, 12, 1, 0, 0)), utc(2026, 12, 3, 0, 0));
  // The step gives weekdays 0, 2, 4 and 6, so Wednesday the 2nd, weekday 3, is passed over.
  EXPECT_EQ(next("0 0 * * */2", utc(2026, 12, 1, 0, 0)), utc(2026, 12, 3, 0, 0))
      << "Tuesday the 1st, then Thursday";
  EXPECT_EQ(next("0 0 * * *", utc(2026, 12, 1, 0, 0)), utc(2026, 12, 2, 0, 0));
}

// The walk the jumps replace: every minute from the next one on, at most 100,000 of them, with a
// day, an hour or a day start taken at once where the month, the day or the hour fails.
std::optional<std::int64_t> minute_walk(const CronFields& cron, std::int64_t now, bool in_utc) {
  // The range check comes before the shift, since shifting by a negative count or by 64 or more is
  // undefined.
  const auto has = [](std::uint64_t mask, int v) { return v >= 0 && v < 64 && (mask >> v & 1); };
  const auto day_matches = [&](const app::TimeFields& f) {
    const bool day = has(cron.days, f.day);
    const bool weekday = has(cron.weekdays, f.weekday);
    // With a restricted day field either field may match, but an open weekday must not count: its
    // full mask would make "0 0 13 * *" fire daily.
    if (!cron.days_any) return day || (!cron.weekdays_any && weekday);
    if (cron.weekdays_any) return day && weekday;
    return weekday;
  };
  // Division rounds towards zero, so negative times are moved down by 59 first. For -30, -89 / 60
  // is -1, which gives -60 + 60 = 0, the next full minute.
  std::int64_t c = (now >= 0 ? now / 60 : (now - 59) / 60) * 60 + 60;
  for (int i = 0; i < 100000; ++i) {
    const app::TimeFields f = app::break_down_time(in_utc, c);
    // A zone's offset may include odd seconds, so a multiple of 60 need not start a local minute.
    // At second 20 the walk moves on 40 seconds.
    if (f.second != 0) {
      c = c - f.second + 60;
      continue;
    }
    std::int64_t next = c + 60;
    // Where the clock goes back, a local time can map to an instant at or before c; stepping one
    // minute instead keeps the walk moving forward.
    const auto jump = [&](std::int64_t to) { next = to > c ? to : c + 60; };
    // Day and hour are raised without a carry, since make_time turns day 32 or hour 24 into the
    // following day.
    if (!has(cron.months, f.month) || !day_matches(f))
      jump(app::make_time(in_utc, f.year, f.month, f.day + 1, 0, 0, 0));
    else if (!has(cron.hours, f.hour))
      jump(app::make_time(in_utc, f.year, f.month, f.day, f.hour + 1, 0, 0));
    else if (has(cron.minutes, f.minute))
      return c;
    c = next;
  }
  return std::nullopt;
}

// Lines of every shape, from instants around the zones' clock changes (Berlin's spring and
// autumn, Lord Howe's half hour, Santiago's and Havana's midnights, Samoa's lost day,
// Kathmandu's +5:45) and around month ends and leap days: the jumps find exactly the minute the
// walk finds.
TEST_F(LocalZone, JumpsLandWhereAWalkOverEveryMinuteLands) {
  const char* lines[] = {
      "* * * * *",           "0 9 * * 1-5", "30 2 * * *",  "15,45 1-3 * * *", "59 23 * * *",
      "0 0 29 2 *",          "0 0 31 * *",  "0 0 13 * 5",  "0 0 */10 * 5",    "0 0 */2 * */3",
      "*/7 */5 * 3,10 *",    "0 12 1 1 *",  "30 0 * * 0",  "0 0 31 2 1",      "5 4 30 4-6 *",
      "*/20 0,23 28-31 * *", "0 3 * 10 0",  "0 0 1 */3 *", "45 5 15 * 2-4",   "0,30 * * * 6",
  };
  const char* zones[] = {"UTC",          "Europe/Berlin", "Australia/Lord_Howe", "America/Santiago",
                         "Pacific/Apia", "Asia/Kathmandu"};
  // Several starts lie just before a change: 2011-12-29 09:30 UTC is 23:30 in Apia, half an hour
  // before the skipped day. The one 30 seconds before 1970 tries the rounding of negative times.
  const std::int64_t starts[] = {
      utc(2026, 3, 29, 0, 30),  utc(2026, 10, 25, 0, 10),      utc(2026, 4, 4, 14, 45),
      utc(2026, 10, 3, 15, 20), utc(2026, 9, 6, 3, 0),         utc(2026, 4, 5, 2, 59, 59),
      utc(2011, 12, 29, 9, 30), utc(2028, 2, 28, 23, 59),      utc(2026, 12, 31, 23, 30),
      utc(2026, 1, 30, 12, 0),  utc(1969, 12, 31, 23, 59, 30), utc(1996, 10, 2, 16, 29),
  };
  for (const char* zone : zones) {
    setenv("TZ", zone, 1);
    tzset();
    // The UTC runs are repeated under each zone, where TZ must make no difference.
    for (bool in_utc : {false, true})
      for (const char* line : lines) {
        auto when = app::parse_cron_expression(line, in_utc);
        ASSERT_TRUE(when && std::holds_alternative<CronFields>(*when)) << line;
        const CronFields& cron = std::get<CronFields>(*when);
        for (std::int64_t from : starts)
          EXPECT_EQ(app::next_cron_run(cron, from, in_utc), minute_walk(cron, from, in_utc))
              << line << " from " << from << " in " << zone << (in_utc ? " (utc)" : "");
      }
  }
}

// An hour the clock shows twice gives its earlier instant, whatever was asked before: the C
// library's own answer there hangs on the last time it converted.
TEST_F(LocalZone, AnHourShownTwiceGivesItsEarlierInstantWhateverCameBefore) {
  // On 2026-10-25 Berlin's clocks go back from 03:00 to 02:00; 02:30 is first 00:30 UTC.
  for (const auto& [y, mo, d] : {std::array{2026, 1, 10}, std::array{2026, 7, 10}}) {
    (void)app::make_time(false, y, mo, d, 12, 0, 0);
    EXPECT_EQ(app::make_time(false, 2026, 10, 25, 2, 30, 0), utc(2026, 10, 25, 0, 30)) << mo;
  }
  EXPECT_EQ(app::make_time(false, 2026, 3, 29, 2, 30, 0), utc(2026, 3, 29, 1, 30))
      << "a skipped 02:30 is read by the clock before the skip, as 03:30";
  // Midnight after 31 October is 00:00 on 1 November in winter time, UTC+1, hence 23:00 UTC.
  EXPECT_EQ(app::make_time(false, 2026, 10, 31, 24, 0, 0), utc(2026, 10, 31, 23, 0))
      << "an hour of 24 counts on into the next day";
}

// Lines whose day never comes are known as such without a walk; every other pairing of the day
// fields runs.
TEST(NextCronRun, ALineWhoseDayNeverComesIsKnownAtOnce) {
  const std::pair<const char*, bool> cases[] = {
      {"0 0 31 2 *", true},   {"0 0 30,31 2 *", true}, {"0 0 31 4,6,9,11 *", true},
      {"0 0 31 2 */2", true}, {"0 0 29 2 *", false},   {"0 0 31 2,3 *", false},
      {"0 0 31 2 1", false},  {"0 0 */31 2 *", false}, {"0 0 * 2 *", false},
  };
  for (const auto& [line, never] : cases) {
    auto when = app::parse_cron_expression(line, true);
    ASSERT_TRUE(when && std::holds_alternative<CronFields>(*when)) << line;
    EXPECT_EQ(app::cron_never_runs(std::get<CronFields>(*when)), never) << line;
    // The quick answer and the search have to agree. For 29 February the search must reach from
    // 2026 to 2028.
    EXPECT_EQ(next(line, utc(2026, 1, 1, 0, 0)).has_value(), !never) << line;
  }
}

// make_time does give an instant for the skipped 02:30, but the clock shows 03:30 there, so the
// search must not accept it as a match.
TEST_F(LocalZone, LocalTimesFollowTheZoneAndASkippedMinuteDoesNotFire) {
  auto nine = app::parse_schedule_time("2026-12-04T09:00", false);
  ASSERT_TRUE(nine);
  EXPECT_EQ(*nine, utc(2026, 12, 4, 8, 0)) << "09:00 in Berlin in winter is 08:00 UTC";
  const app::TimeFields f = app::break_down_time(false, *nine);
  EXPECT_EQ(f.hour, 9);
  EXPECT_EQ(f.weekday, 5);
  // On 2026-03-29 the clocks go from 02:00 to 03:00; 02:30 comes again only the next day.
  EXPECT_EQ(next("30 2 * * *", utc(2026, 3, 28, 23, 0), false), utc(2026, 3, 30, 0, 30));
}

}  // namespace
