#pragma once
// When a schedule runs: its `at` text read as a five-field cron line that repeats or as one
// date-time that runs once, with the person's texts in the computer's local time and the stored
// run times in UTC (the `utc` flag of every routine here). Everything works in whole minutes.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace app {

inline constexpr std::string_view kScheduleHelp =
    "use a time like 2026-12-04T09:00 (Z or +hh:mm for another zone) or a cron line like "
    "0 9 * * 1-5";

struct CronFields {
  std::uint64_t minutes = 0;
  std::uint64_t hours = 0;
  std::uint64_t days = 0;
  std::uint64_t months = 0;
  std::uint64_t weekdays = 0;  // 0 = Sunday; a 7 in the text sets bit 0
  bool days_any = false;       // the day-of-month field begins with "*"
  bool weekdays_any = false;   // the weekday field begins with "*"
};

struct Once {
  std::int64_t at = 0;  // Unix seconds
};
using ScheduleWhen = std::variant<Once, CronFields>;

struct TimeFields {
  std::int64_t year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int weekday = 4;  // 0 = Sunday
};

std::expected<ScheduleWhen, std::string> parse_cron_expression(std::string_view text, bool utc);
std::expected<std::int64_t, std::string> parse_schedule_time(std::string_view text, bool utc);
// Whether no date can ever match: a day of the month that no allowed month has ("0 0 31 2 *"),
// with an open weekday field that leaves the day to decide.
bool cron_never_runs(const CronFields& cron);
// The first matching minute strictly after the minute that holds `now`: a walk that jumps over
// the months, days, hours and minutes that cannot match. None for a line that never runs, and
// none when 100,000 steps found nothing.
std::optional<std::int64_t> next_cron_run(const CronFields& cron, std::int64_t now, bool utc);
TimeFields break_down_time(bool utc, std::int64_t instant);
// A day past the month's end or an hour of 24 rolls over into the next larger unit. In local time
// an hour the clock shows twice (when it is set back) gives its earlier instant, one it skips the
// instant by the clock before the skip, whatever was asked before.
std::int64_t make_time(bool utc, std::int64_t year, int month, int day, int hour, int minute,
                       int second);

}  // namespace app
