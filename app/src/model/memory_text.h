#pragma once
// How a memory's text reads in the panel: the text and time of one hit of the engine, its
// one-line title, and the time of a timestamp (an "occurredAt", or the "[…]" a text may begin
// with).
#include "json/src/value.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace app {

// One memory hit of the engine: its "text" trimmed at both ends and its "occurredAt" as it came
// (none when it is no text); none for a hit whose text is missing, not a text, or blank.
std::optional<std::pair<std::string, std::optional<std::string>>> event_text_and_time(
    const json::Value& hit);

// Milliseconds since 1970-01-01 UTC of "YYYY-MM-DD" or "YYYY-MM-DDThh:mm:ss[.f][zone]".
std::optional<double> parse_memory_timestamp(std::string_view text);
// The time of a leading "[timestamp]", and the text after it (its leading white space
// dropped); none when the text has no such prefix.
std::optional<std::pair<double, std::string_view>> leading_memory_timestamp(std::string_view text);
// The first line that is not blank, trimmed, without a leading timestamp; cut to 160
// characters and "…".
std::string memory_summary(std::string_view text);

}  // namespace app
