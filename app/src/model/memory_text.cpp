/*
 * Reads a memory hit's text and time and makes its one-line title. The title is built by stripping
 * a leading "[timestamp]", which counts as one only when the timestamp parser accepts what stands
 * between the brackets. Parsing works on fixed byte positions and gives none on the first piece
 * that is no number.
 */
#include "app/src/model/memory_text.h"

#include "app/src/model/text.h"

#include <charconv>
#include <cstdint>

namespace app {

namespace {

// True at the end of the text and at a byte that does not continue a UTF-8 character, so slices
// never split one.
bool boundary(std::string_view text, std::size_t at) {
  return at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

// The whole slice must be a number: "07" gives 7, while "7x" or an empty slice gives none.
std::optional<std::int64_t> field(std::string_view text, std::size_t from, std::size_t to) {
  if (to > text.size() || !boundary(text, from) || !boundary(text, to)) return std::nullopt;
  std::string_view slice = text.substr(from, to - from);
  if (slice.starts_with('+')) slice.remove_prefix(1);
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(slice.data(), slice.data() + slice.size(), value);
  if (ec != std::errc{} || end != slice.data() + slice.size()) return std::nullopt;
  return value;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t days_from_civil(std::int64_t y, std::int64_t m, std::int64_t d) {
  // The year is counted from March, which puts the leap day last. 1970-01-01 becomes year 1969,
  // era 4, year 369 of the era, day 306, and the sum comes to 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

}  // namespace

std::optional<double> parse_memory_timestamp(std::string_view text) {
  const std::size_t n = text.size();
  // Either a bare date of 10 bytes or a date with a full time of at least 19; lengths between are
  // refused.
  if (n < 10 || (n > 10 && n < 19)) return std::nullopt;
  auto year = field(text, 0, 4), month = field(text, 5, 7), day = field(text, 8, 10);
  if (!year || !month || !day) return std::nullopt;
  double seconds = static_cast<double>(days_from_civil(*year, *month, *day)) * 86400;
  if (n == 10) return seconds * 1000;
  auto hour = field(text, 11, 13), minute = field(text, 14, 16), second = field(text, 17, 19);
  if (!hour || !minute || !second) return std::nullopt;
  seconds += static_cast<double>(*hour * 3600 + *minute * 60 + *second);
  std::size_t at = 19;
  if (at < n && text[at] == '.') {
    ++at;
    double scale = 0.1, fraction = 0;
    for (; at < n && text[at] >= '0' && text[at] <= '9'; ++at, scale /= 10)
      fraction += (text[at] - '0') * scale;
    seconds += fraction;
  }
  const std::string_view zone = text.substr(at);
  if (zone.size() == 1) {
    if (zone != "Z" && zone != "z") return std::nullopt;
  } else if (zone.size() == 2) {
    return std::nullopt;
  } else if (zone.size() >= 3) {
    const auto hours = field(zone, 1, 3);
    if (!hours) return std::nullopt;
    // Three characters ("+05") have no minutes: the zone is whole hours.
    const auto minutes = zone.size() >= 4 ? field(zone, zone.size() - 2, zone.size()) : 0;
    const double offset = static_cast<double>(*hours * 3600 + minutes.value_or(0) * 60);
    // Local time is ahead of UTC for "+", so the offset is taken off: "+05:30" subtracts 19800
    // seconds and "-05:30" adds them. Without a zone the time counts as UTC.
    seconds -= zone[0] == '-' ? -offset : offset;
  }
  return seconds * 1000;
}

std::optional<std::pair<double, std::string_view>> leading_memory_timestamp(std::string_view text) {
  if (!text.starts_with('[')) return std::nullopt;
  const std::size_t close = text.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  auto time = parse_memory_timestamp(text.substr(1, close - 1));
  if (!time) return std::nullopt;
  std::string_view rest = text.substr(close + 1);
  const std::string_view trimmed = trim_unicode(rest);
  // The trimmed view points into `rest`, so the distance between their starts is the leading white
  // space; trailing space stays.
  rest.remove_prefix(trimmed.empty() ? rest.size() : trimmed.data() - rest.data());
  return std::pair{*time, rest};
}

std::string memory_summary(std::string_view text) {
  if (auto stamped = leading_memory_timestamp(text)) text = stamped->second;
  // Stands when no line has text, which leaves the summary empty.
  std::string_view chosen = trim_unicode(text);
  for (std::string_view rest = text; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = trim_unicode(rest.substr(0, end));
    if (!line.empty()) {
      chosen = line;
      break;
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  bool cut = false;
  const std::string_view head = first_chars(chosen, 160, &cut);
  return cut ? std::string(head) + "…" : std::string(chosen);
}

std::optional<std::pair<std::string, std::optional<std::string>>> event_text_and_time(
    const json::Value& hit) {
  const json::Value* text = hit.is_object() ? hit.find("text") : nullptr;
  if (!text || !text->is_string()) return std::nullopt;
  const std::string_view trimmed = trim_unicode(text->as_string());
  if (trimmed.empty()) return std::nullopt;
  const json::Value* at = hit.find("occurredAt");
  std::optional<std::string> time;
  if (at && at->is_string()) time = at->as_string();
  return std::pair{std::string(trimmed), std::move(time)};
}

}  // namespace app
