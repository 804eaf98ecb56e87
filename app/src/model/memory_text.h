#pragma once
// How a memory's text reads in the panel: its one-line title, and the time of a timestamp
// (an "occurredAt", or the "[…]" a text may begin with).
#include <optional>
#include <string>
#include <string_view>

namespace app {

// Milliseconds since 1970-01-01 UTC of "YYYY-MM-DD" or "YYYY-MM-DDThh:mm:ss[.f][zone]".
std::optional<double> parse_memory_timestamp(std::string_view text);
// The time of a leading "[timestamp]", and the text after it (its leading white space
// dropped); none when the text has no such prefix.
std::optional<std::pair<double, std::string_view>> leading_memory_timestamp(std::string_view text);
// The first line that is not blank, trimmed, without a leading timestamp; cut to 160
// characters and "…".
std::string memory_summary(std::string_view text);

}  // namespace app
