/*
 * Turns a schedule into a JSON object and formats its Unix times as UTC text with plain integer
 * arithmetic, using no time zone or C library calls.
 */
#include "app/src/model/schedule_value.h"

#include <fmt/format.h>

#include <utility>

namespace app {

namespace {

// An absent time becomes a default json::Value, so its key is still set.
json::Value time_value(const std::optional<std::int64_t>& t) {
  return t ? json::Value(format_utc_timestamp(*t)) : json::Value();
}

}  // namespace

json::Value schedule_to_value(const Schedule& s) {
  json::Object o;
  o.reserve(6);
  o.set("id", s.id);
  o.set("at", s.at);
  o.set("prompt", s.prompt);
  o.set("project", s.project);
  o.set("lastRun", time_value(s.last_run));
  o.set("nextRun", time_value(s.next_run));
  return json::Value(std::move(o));
}

std::string format_utc_timestamp(std::int64_t seconds) {
  // Rounds down for times before 1970: -1 gives day -1 and second 86399, which is 23:59:59.
  const std::int64_t days = seconds / 86400 - (seconds % 86400 < 0 ? 1 : 0);
  const std::int64_t second_of_day = seconds - days * 86400;
  // Days to a civil date, counting from 0000-03-01 in eras of 400 years.
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  // Months count from March, so January and February belong to the next civil year. Day 0 has doy
  // 306 and mp 10, giving month 1, and year 1969 becomes 1970.
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", year, month, day, second_of_day / 3600,
                     second_of_day / 60 % 60, second_of_day % 60);
}

}  // namespace app
