#pragma once
// A scheduled prompt written as JSON, for its file and the state snapshot alike.
#include "app/src/model/schedule_records.h"
#include "json/src/value.h"

#include <cstdint>
#include <string>

namespace app {

// `lastRun` and `nextRun` as UTC time stamps, or null.
json::Value schedule_to_value(const Schedule& schedule);

// "YYYY-MM-DDTHH:MM:SSZ", the year padded to at least four digits, on the proleptic Gregorian
// calendar.
std::string format_utc_timestamp(std::int64_t seconds);

}  // namespace app
