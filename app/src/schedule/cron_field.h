#pragma once
// One field of a five-field cron line of the scheduled prompts, read into the set of values it
// allows.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace app {

// Bit v of the mask is set when value v is allowed. Every malformed or out-of-range item gives
// "cron {name} \"{text}\" is not valid ({lo}-{hi}, *, lists, ranges, */n)".
std::expected<std::uint64_t, std::string> parse_cron_field(std::string_view text, std::uint32_t lo,
                                                           std::uint32_t hi, std::string_view name);

}  // namespace app
