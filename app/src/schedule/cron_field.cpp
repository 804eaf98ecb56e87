/*
 * Turns one cron field into a 64-bit mask. The text is split at commas, each item is split into a
 * range and an optional step, and the masks of the items are joined. One bad item fails the whole
 * field, and the error quotes the full text.
 */
#include "app/src/schedule/cron_field.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>

namespace app {

namespace {

// Decimal digits with an optional leading "+"; nothing else, not even a space.
std::optional<std::uint32_t> read_number(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  // Having taken one "+", this turns down a second sign, so "++5" is no number.
  if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
  std::uint32_t n = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  // Fails on a number too large for 32 bits and on anything left after the digits.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return n;
}

struct Range {
  std::uint32_t first;
  std::uint32_t last;
};

// `stepped` tells whether the item had a slash, which changes what a single number means.
std::optional<Range> read_range(std::string_view s, std::uint32_t lo, std::uint32_t hi,
                                bool stepped) {
  if (s == "*") return Range{lo, hi};
  auto within = [&](std::optional<std::uint32_t> n) { return n && *n >= lo && *n <= hi; };
  if (const auto dash = s.find('-'); dash != std::string_view::npos) {
    const auto a = read_number(s.substr(0, dash));
    const auto b = read_number(s.substr(dash + 1));
    // Ranges do not wrap round: "22-2" is refused even where both ends are allowed.
    if (!within(a) || !within(b) || *a > *b) return std::nullopt;
    return Range{*a, *b};
  }
  const auto n = read_number(s);
  if (!within(n)) return std::nullopt;
  // In a field of 0 to 59, "5" allows only 5, but "5/15" runs on to the end: 5, 20, 35 and 50.
  return Range{*n, stepped ? hi : *n};
}

// The values one item allows, or none when it is not valid.
std::optional<std::uint64_t> read_item(std::string_view item, std::uint32_t lo, std::uint32_t hi) {
  if (item.empty()) return std::nullopt;
  std::uint32_t step = 1;
  std::string_view range_text = item;
  const auto slash = item.find('/');
  if (slash != std::string_view::npos) {
    const auto s = read_number(item.substr(slash + 1));
    // A step of 0 would keep the loop below on one value for ever.
    if (!s || *s == 0) return std::nullopt;
    step = *s;
    range_text = item.substr(0, slash);
  }
  const auto range = read_range(range_text, lo, hi, slash != std::string_view::npos);
  if (!range) return std::nullopt;
  std::uint64_t mask = 0;
  // The counter is 64 bits wide so that adding a huge step cannot wrap it back into the range.
  // Values from 64 up are skipped, as shifting by them would be undefined.
  for (std::uint64_t v = range->first; v <= range->last; v += step)
    if (v < 64) mask |= std::uint64_t{1} << v;
  return mask;
}

}  // namespace

std::expected<std::uint64_t, std::string> parse_cron_field(std::string_view text, std::uint32_t lo,
                                                           std::uint32_t hi,
                                                           std::string_view name) {
  std::uint64_t mask = 0;
  std::string_view rest = text;
  for (;;) {
    const auto comma = rest.find(',');
    // Without a comma, `substr` takes all that is left. A trailing comma leaves an empty item,
    // which is refused, so "1," is not valid.
    const auto item = read_item(rest.substr(0, comma), lo, hi);
    if (!item)
      return std::unexpected(fmt::format(
          "cron {} \"{}\" is not valid ({}-{}, *, lists, ranges, */n)", name, text, lo, hi));
    mask |= *item;
    if (comma == std::string_view::npos) return mask;
    rest.remove_prefix(comma + 1);
  }
}

}  // namespace app
