#include "app/src/schedule/schedule_time.h"

#include "app/src/model/text.h"
#include "app/src/schedule/cron_field.h"
#include "platform/src/utf8.h"

#include <fmt/format.h>

#include <ctime>
#include <vector>

namespace app {

namespace {

constexpr int kCandidateLimit = 100000;

std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }

// Days from 1970-01-01 to the first of the month; the caller adds the day.
std::int64_t days_from_civil(std::int64_t y, int m) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = floor_div(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

TimeFields utc_fields(std::int64_t t) {
  const std::int64_t days = floor_div(t, 86400);
  const std::int64_t sod = t - days * 86400;
  const std::int64_t z = days + 719468;
  const std::int64_t era = floor_div(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  TimeFields f;
  f.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  f.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  f.year = yoe + era * 400 + (f.month <= 2 ? 1 : 0);
  f.hour = static_cast<int>(sod / 3600);
  f.minute = static_cast<int>(sod / 60 % 60);
  f.second = static_cast<int>(sod % 60);
  f.weekday = static_cast<int>(((days + 4) % 7 + 7) % 7);
  return f;
}

bool leap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int month_length(std::int64_t y, int m) {
  if (m == 4 || m == 6 || m == 9 || m == 11) return 30;
  if (m == 2) return leap(y) ? 29 : 28;
  return 31;
}

bool ascii_digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}

// Two bytes read as a signed decimal number: "09", "+9", "-1".
std::optional<int> signed_pair(std::string_view s) {
  if (s.size() != 2) return std::nullopt;
  if (ascii_digits(s)) return (s[0] - '0') * 10 + (s[1] - '0');
  if ((s[0] == '+' || s[0] == '-') && ascii_digits(s.substr(1)))
    return s[0] == '-' ? -(s[1] - '0') : s[1] - '0';
  return std::nullopt;
}

bool has(std::uint64_t mask, int v) { return v >= 0 && v < 64 && (mask >> v & 1) != 0; }

bool day_matches(const CronFields& s, const TimeFields& f) {
  const bool day = has(s.days, f.day);
  const bool weekday = has(s.weekdays, f.weekday);
  if (!s.days_any) return day || (!s.weekdays_any && weekday);
  // Both fields open ("*" or "*/n"): each must allow the day, so "*/2" in either still thins it.
  if (s.weekdays_any) return day && weekday;
  return weekday;
}

// The lowest value from `from` to `to` whose bit is set; `to` + 1 when there is none.
int next_bit(std::uint64_t mask, int from, int to) {
  for (int v = from; v <= to; ++v)
    if (has(mask, v)) return v;
  return to + 1;
}

// The longest a month can be, Februaries of leap years included.
int longest_month(int m) { return m == 2 ? 29 : month_length(2000, m); }

// The fields of another day of the same month, as far as matching days goes.
TimeFields day_after(const TimeFields& f, int day) {
  TimeFields later = f;
  later.day = day;
  later.weekday = (f.weekday + (day - f.day) % 7 + 7) % 7;
  return later;
}

// How far the clock's fields stand from the instant: a change means the zone's offset changed.
std::int64_t clock_offset(const TimeFields& f, std::int64_t instant) {
  return (days_from_civil(f.year, f.month) + f.day - 1) * 86400 + std::int64_t{f.hour} * 3600 +
         std::int64_t{f.minute} * 60 + f.second - instant;
}

// The zone's offset from UTC at the instant, as the C library's local time gives it.
std::optional<std::int64_t> local_offset(std::int64_t instant) {
  const std::time_t t = static_cast<std::time_t>(instant);
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return std::nullopt;
  return tm.tm_gmtoff;
}

// The instant the local clock shows `wall` (its fields counted as seconds, as if in UTC): where
// the clock is set back and shows it twice, the earlier; where it skips it, the instant it would
// be by the clock before the skip, as the C library's `mktime` gives it. Unlike `mktime`, which
// picks between two readings by what it was asked before, the answer depends on nothing else.
std::optional<std::int64_t> local_instant(std::int64_t wall) {
  // A day to either side stands beyond any change of the clock near the time asked for.
  const auto before = local_offset(wall - 86400);
  const auto after = local_offset(wall + 86400);
  if (!before || !after) return std::nullopt;
  std::optional<std::int64_t> found;
  for (const std::int64_t offset : {*before, *after})
    if (local_offset(wall - offset) == offset && (!found || wall - offset < *found))
      found = wall - offset;
  return found ? found : wall - *before;
}

}  // namespace

TimeFields break_down_time(bool utc, std::int64_t instant) {
  if (!utc) {
    const std::time_t t = static_cast<std::time_t>(instant);
    std::tm tm{};
    if (localtime_r(&t, &tm) != nullptr)
      return TimeFields{tm.tm_year + std::int64_t{1900},
                        tm.tm_mon + 1,
                        tm.tm_mday,
                        tm.tm_hour,
                        tm.tm_min,
                        tm.tm_sec,
                        tm.tm_wday};
  }
  return utc_fields(instant);
}

std::int64_t make_time(bool utc, std::int64_t year, int month, int day, int hour, int minute,
                       int second) {
  // A day past the month's end and an hour of 24 simply count on.
  const std::int64_t wall = (days_from_civil(year, month) + day - 1) * 86400 +
                            std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second;
  if (!utc)
    if (auto local = local_instant(wall)) return *local;
  return wall;
}

std::expected<std::int64_t, std::string> parse_schedule_time(std::string_view text, bool utc) {
  const std::string_view t = trim_unicode(text);
  const auto not_a_time = [&] {
    return std::unexpected(fmt::format("not a time: \"{}\"; {}", t, kScheduleHelp));
  };
  if (t.size() < 16 || t[4] != '-' || t[7] != '-' ||
      (t[10] != ' ' && t[10] != 'T' && t[10] != 't') || t[13] != ':')
    return not_a_time();
  if (!ascii_digits(t.substr(0, 4)) || !ascii_digits(t.substr(5, 2))) return not_a_time();
  const std::int64_t year = std::stoi(std::string(t.substr(0, 4)));
  const int month = (t[5] - '0') * 10 + (t[6] - '0');
  const auto day = signed_pair(t.substr(8, 2));
  const auto hour = signed_pair(t.substr(11, 2));
  const auto minute = signed_pair(t.substr(14, 2));
  if (!day || !hour || !minute) return not_a_time();
  std::size_t rest = 16;
  int second = 0;
  if (t.size() > 16 && t[16] == ':') {
    const auto s = t.size() >= 19 ? signed_pair(t.substr(17, 2)) : std::nullopt;
    if (!s) return not_a_time();
    second = *s;
    rest = 19;
    if (rest < t.size() && (t[rest] == '.' || t[rest] == ',')) {
      ++rest;
      while (rest < t.size() && t[rest] >= '0' && t[rest] <= '9') ++rest;
    }
  }
  const std::string_view zone = t.substr(rest);
  std::optional<std::int64_t> offset;
  if (zone == "Z" || zone == "z") {
    offset = 0;
  } else if (!zone.empty()) {
    if (zone[0] != '+' && zone[0] != '-') return not_a_time();
    std::string digits;
    for (char c : zone.substr(1))
      if (c != ':') digits.push_back(c);
    if (digits.size() != 4 || !ascii_digits(digits)) return not_a_time();
    const int hh = (digits[0] - '0') * 10 + (digits[1] - '0');
    const int mm = (digits[2] - '0') * 10 + (digits[3] - '0');
    if (hh > 23 || mm > 59) return not_a_time();
    offset = (zone[0] == '+' ? 1 : -1) * (std::int64_t{hh} * 3600 + mm * 60);
  }
  if (month < 1 || month > 12 || *day < 1 || *day > month_length(year, month) || *hour < 0 ||
      *hour > 23 || *minute < 0 || *minute > 59 || second < 0 || second > 60)
    return std::unexpected(fmt::format("no such time: \"{}\"", t));
  if (offset) return make_time(true, year, month, *day, *hour, *minute, second) - *offset;
  return make_time(utc, year, month, *day, *hour, *minute, second);
}

std::expected<ScheduleWhen, std::string> parse_cron_expression(std::string_view text, bool utc) {
  const std::string_view t = trim_unicode(text);
  if (t.empty()) return std::unexpected(fmt::format("a schedule needs a time; {}", kScheduleHelp));
  std::vector<std::string_view> pieces;
  platform::for_each_word(t, [&](std::string_view w) {
    pieces.push_back(w);
    return pieces.size() <= 5;
  });
  if (pieces.size() != 5) {
    auto once = parse_schedule_time(t, utc);
    if (!once) return std::unexpected(std::move(once.error()));
    return Once{*once};
  }
  CronFields cron;
  struct Field {
    std::size_t piece;
    std::uint32_t lo, hi;
    std::string_view name;
    std::uint64_t CronFields::*mask;
  };
  // The weekday is read first, so that of several bad fields it is the one reported.
  static constexpr Field kFields[] = {
      {4, 0, 7, "weekday", &CronFields::weekdays}, {0, 0, 59, "minute", &CronFields::minutes},
      {1, 0, 23, "hour", &CronFields::hours},      {2, 1, 31, "day of month", &CronFields::days},
      {3, 1, 12, "month", &CronFields::months},
  };
  for (const Field& f : kFields) {
    auto mask = parse_cron_field(pieces[f.piece], f.lo, f.hi, f.name);
    if (!mask) return std::unexpected(std::move(mask.error()));
    cron.*f.mask = *mask;
  }
  if (cron.weekdays >> 7 & 1) cron.weekdays = (cron.weekdays & ~(std::uint64_t{1} << 7)) | 1;
  cron.days_any = pieces[2].front() == '*';
  cron.weekdays_any = pieces[4].front() == '*';
  return cron;
}

bool cron_never_runs(const CronFields& cron) {
  // Only a day-of-month field of its own, with an open weekday field, can fail every month: every
  // other pair of day fields lets each week, or each month's first day, through.
  if (cron.days_any || !cron.weekdays_any) return false;
  for (int month = 1; month <= 12; ++month)
    if (has(cron.months, month))
      for (int day = 1; day <= longest_month(month); ++day)
        if (has(cron.days, day)) return false;
  return true;
}

std::optional<std::int64_t> next_cron_run(const CronFields& cron, std::int64_t now, bool utc) {
  if (cron_never_runs(cron)) return std::nullopt;
  // Each step lands where a walk over every minute would, with the same rules, only without the
  // minutes between that it would have turned down one by one.
  std::int64_t c = floor_div(now, 60) * 60 + 60;
  for (int i = 0; i < kCandidateLimit; ++i) {
    const TimeFields f = break_down_time(utc, c);
    if (f.second != 0) {
      c = c - f.second + 60;
      continue;
    }
    std::int64_t next = c + 60;
    const auto jump = [&](std::int64_t to) { next = to > c ? to : c + 60; };
    if (!has(cron.months, f.month)) {
      // Every later day of this month fails alike: on to the first day of the next month allowed.
      const int month = next_bit(cron.months, f.month + 1, 12);
      const bool this_year = month <= 12;
      jump(make_time(utc, f.year + (this_year ? 0 : 1),
                     this_year ? month : next_bit(cron.months, 1, 12), 1, 0, 0, 0));
    } else if (!day_matches(cron, f)) {
      // The next day of this month that matches, or the day after its last (the next month).
      const int length = month_length(f.year, f.month);
      int day = f.day + 1;
      while (day <= length && !day_matches(cron, day_after(f, day))) ++day;
      jump(make_time(utc, f.year, f.month, day, 0, 0, 0));
    } else if (!has(cron.hours, f.hour)) {
      // The next hour allowed today, or the start of tomorrow (an hour of 24 rolls over).
      jump(make_time(utc, f.year, f.month, f.day, next_bit(cron.hours, f.hour + 1, 23), 0, 0));
    } else if (has(cron.minutes, f.minute)) {
      return c;
    } else {
      // The next minute allowed in this hour, or the next hour's first; taken at once only where
      // the clock runs evenly up to it, else one minute on.
      const int minutes = next_bit(cron.minutes, f.minute + 1, 59) - f.minute;
      const std::int64_t to = c + std::int64_t{60} * minutes;
      if (minutes > 1 && clock_offset(break_down_time(utc, to), to) == clock_offset(f, c))
        next = to;
    }
    c = next;
  }
  return std::nullopt;
}

}  // namespace app
