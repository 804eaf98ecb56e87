#pragma once
// Two small routines of the scheduled prompts: one field of a five-field cron line read into the
// set of values it allows, and a Unix time written as a UTC time stamp.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace app {

// Bit v of the mask is set when value v is allowed. Every malformed or out-of-range item gives
// "cron {name} \"{text}\" is not valid ({lo}-{hi}, *, lists, ranges, */n)".
std::expected<std::uint64_t, std::string> parse_cron_field(std::string_view text, std::uint32_t lo,
                                                           std::uint32_t hi, std::string_view name);

// "YYYY-MM-DDTHH:MM:SSZ", the year padded to at least four digits, on the proleptic Gregorian
// calendar.
std::string format_utc_timestamp(std::int64_t seconds);

}  // namespace app
