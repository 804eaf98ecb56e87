/*
 * Turns raw values such as paths, timestamps, tool input and record lists into the short texts and
 * small decisions shown to the user. The functions keep no state between calls; beyond their
 * arguments they read just the clock and the local time zone. The path functions first drop
 * trailing separators from the folder they compare with, so "/work/app" and "/work/app/" act
 * alike. `tool_call_subject` shortens file paths through `relative_path`, and
 * `relative_time_label` counts midnights through `local_day`.
 */
#include "app/src/model/display.h"

#include "app/src/model/text.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>

namespace app {

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

// A path made of separators alone, such as "/", becomes empty, and the callers handle that case
// themselves. The result is a view into `s`.
std::string_view without_trailing_separators(std::string_view s) {
  while (!s.empty() && is_separator(s.back())) s.remove_suffix(1);
  return s;
}

// The local calendar day of a time in ms since the Unix epoch, as a day count.
std::int64_t local_day(double ms) {
  // Rounding down keeps times before the epoch in the right second: -1 ms becomes second -1, where
  // a plain cast would give 0.
  const auto seconds = static_cast<std::time_t>(std::floor(ms / 1000));
  std::tm tm{};
  localtime_r(&seconds, &tm);
  // The local date is counted as if it were a UTC date, so subtracting two results gives whole
  // calendar days even across a 23- or 25-hour day.
  const std::chrono::year_month_day day{std::chrono::year(tm.tm_year + 1900),
                                        std::chrono::month(static_cast<unsigned>(tm.tm_mon + 1)),
                                        std::chrono::day(static_cast<unsigned>(tm.tm_mday))};
  return std::chrono::sys_days(day).time_since_epoch().count();
}

bool has_app_extension(const std::filesystem::path& p) {
  const std::string name = p.filename().string();
  // The length test rejects a name that is just ".app".
  return name.size() > 4 && name.ends_with(".app");
}

}  // namespace

// Both slash styles cut the path, on any platform: "/work/proj/" gives "proj". An empty path or a
// bare "/" has no last piece and gives "No folder".
std::string folder_name(std::string_view path) {
  const std::string_view rest = without_trailing_separators(path);
  const auto cut = rest.find_last_of("/\\");
  const std::string_view piece = cut == std::string_view::npos ? rest : rest.substr(cut + 1);
  if (piece.empty()) return "No folder";
  return std::string(piece);
}

// The path comes back unchanged unless it lies strictly below `base`. With base "/work/app/" and
// path "/work/app/src/a.cpp", the trimmed base has 9 characters, `path[9]` is the slash, and the
// result is "src/a.cpp".
std::string relative_path(std::string_view path, std::string_view base) {
  base = without_trailing_separators(base);
  if (base.empty()) return std::string(path);
  // Past this test `path[base.size()]` exists and at least one character follows it, so the result
  // is never empty for a path equal to the base.
  if (path.size() <= base.size() + 1) return std::string(path);
  for (std::size_t i = 0; i < base.size(); ++i) {
    const bool same = path[i] == base[i] || (is_separator(path[i]) && is_separator(base[i]));
    if (!same) return std::string(path);
  }
  // Without a separator here the base merely shares a prefix: "/work/app2/x" is not below
  // "/work/app".
  if (!is_separator(path[base.size()])) return std::string(path);
  return std::string(path.substr(base.size() + 1));
}

// The folder itself counts as within. An empty folder, or one that is only separators, holds every
// path. Unlike `relative_path`, the prefix must match character for character, so "/" and "\"
// differ here.
bool path_within(std::string_view path, std::string_view folder) {
  folder = without_trailing_separators(folder);
  if (folder.empty()) return true;
  if (!path.starts_with(folder)) return false;
  return path.size() == folder.size() || is_separator(path[folder.size()]);
}

std::optional<std::filesystem::path> app_folder(
    const std::optional<std::filesystem::path>& executable) {
  if (!executable) return std::nullopt;
  // The walk starts at the executable and climbs, so the innermost bundle wins:
  // "/Applications/Tool.app/Contents/MacOS/tool" gives "/Applications/Tool.app". Without a bundle
  // the executable's own directory is used.
  for (std::filesystem::path p = *executable; !p.empty(); p = p.parent_path()) {
    if (has_app_extension(p)) return p;
    // A root path is its own parent, so without this break the loop would not end.
    if (p == p.parent_path()) break;
  }
  if (!executable->has_parent_path() || executable->parent_path() == *executable)
    return std::nullopt;
  return executable->parent_path();
}

namespace {

// Comparing whole path components keeps "/opt/app2" out of "/opt/app". A folder that is not known
// contains nothing.
bool is_inside(const std::filesystem::path& path,
               const std::optional<std::filesystem::path>& folder) {
  if (!folder) return false;
  auto p = path.begin();
  for (auto f = folder->begin(); f != folder->end(); ++f, ++p) {
    if (f->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *f) return false;
  }
  return true;
}

}  // namespace

std::optional<std::filesystem::path> choose_working_folder(
    const std::optional<std::filesystem::path>& current,
    const std::optional<std::filesystem::path>& profile,
    const std::optional<std::filesystem::path>& application,
    const std::optional<std::filesystem::path>& system) {
  // `has_relative_path` is false for a bare root, so starting in "/" falls back to the profile
  // folder, as does starting inside the application or system folder. The profile may itself be
  // empty.
  if (current && current->has_relative_path() && !is_inside(*current, application) &&
      !is_inside(*current, system))
    return current;
  return profile;
}

// From {a, b, c} to {a, x, c}, one key matches at each end, which gives `ListSplice{1, 2, 1}`:
// replace old items 1 up to 2 with one new item.
ListChange diff_string_lists(const std::vector<std::string>& old_list,
                             const std::vector<std::string>& new_list) {
  return diff_lists(old_list.size(), new_list.size(),
                    [&](std::size_t i, std::size_t j) { return old_list[i] == new_list[j]; });
}

std::string tool_call_subject(std::string_view tool, const json::Value& input,
                              std::string_view fallback, std::string_view base) {
  if (!input.is_object()) return std::string(fallback);
  auto member = [&](std::string_view key) -> std::optional<std::string> {
    const json::Value* v = input.find(key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->as_string();
  };
  std::optional<std::string> subject;
  if (tool == "bash") {
    subject = member("command");
  } else if (tool == "read" || tool == "edit" || tool == "list" || tool == "write" ||
             tool == "multiedit") {
    // The first key that holds a string wins, even an empty one; a key with another type of value
    // is passed over. Only these file tools have their subject made relative to `base`.
    for (std::string_view key : {"filePath", "file_path", "filepath", "path"})
      if ((subject = member(key))) {
        subject = relative_path(*subject, base);
        break;
      }
  } else if (tool == "glob" || tool == "grep") {
    subject = member("pattern");
  } else if (tool == "task") {
    subject = member("description");
  } else if (tool == "webfetch") {
    subject = member("url");
  } else if (tool == "websearch") {
    subject = member("query");
  }
  return subject ? *subject : std::string(fallback);
}

std::string tool_display_name(std::string_view tool) {
  struct Row {
    std::string_view tool, label;
  };
  static constexpr Row kLabels[] = {
      {"bash", "Run"},    {"read", "Read"},      {"edit", "Edit"},           {"multiedit", "Edit"},
      {"write", "Write"}, {"glob", "Search"},    {"grep", "Search"},         {"list", "Search"},
      {"task", "Agent"},  {"webfetch", "Fetch"}, {"websearch", "Web search"}};
  for (const Row& row : kLabels)
    if (row.tool == tool) return std::string(row.label);
  return upper_first(tool);
}

std::string relative_time_label(double time, double now) {
  const double elapsed = std::max(now - time, 0.0) / 60000;
  // Casting a double beyond the range of int64 is undefined, so a huge elapsed time is capped
  // first. A `time` later than `now` was already raised to 0 and reads "Just now".
  const std::int64_t minutes = elapsed >= 9.2e18 ? std::numeric_limits<std::int64_t>::max()
                                                 : static_cast<std::int64_t>(std::floor(elapsed));
  if (minutes <= 0) return "Just now";
  if (minutes < 60) return fmt::format("{}m ago", minutes);
  // Midnights decide here, not hours: at 00:30, a time 90 minutes back falls on the previous day
  // and reads "Yesterday", not "1h ago".
  const std::int64_t days = local_day(now) - local_day(time);
  if (days < 1) return fmt::format("{}h ago", minutes / 60);
  if (days == 1) return "Yesterday";
  // This counts full 24-hour spans, so 24 h 2 min across two midnights is 1442 / 1440 = 1. The
  // lower bound prevents "0d ago" when a clock change shortens the day between.
  return fmt::format("{}d ago", std::max<std::int64_t>(minutes / 1440, 1));
}

// Minutes are the largest unit: 125 gives "2m 5s", 120 gives "2m" and 3600 gives "60m".
std::string duration_label(std::uint64_t seconds) {
  if (seconds < 60) return fmt::format("{}s", seconds);
  if (seconds % 60 == 0) return fmt::format("{}m", seconds / 60);
  return fmt::format("{}m {}s", seconds / 60, seconds % 60);
}

// With a single choice, picking the current one again keeps it selected; only with `several` does
// a second pick remove it.
void toggle_choice(std::vector<std::string>& list, const std::string& choice, bool several) {
  if (!several) {
    list = {choice};
    return;
  }
  if (auto it = std::find(list.begin(), list.end(), choice); it != list.end())
    list.erase(it);
  else
    list.push_back(choice);
}

void set_session_revert(std::unordered_map<std::string, quelvarine::blocking::SessionRevert>& map,
                        const std::string& session_id,
                        std::optional<quelvarine::blocking::SessionRevert> revert) {
  if (revert)
    map.insert_or_assign(session_id, std::move(*revert));
  else
    map.erase(session_id);
}

// The first record of an id is kept, in its original order, and later ones are dropped. Each
// record is compared with all those kept, so the cost grows with the square of the list.
std::vector<quelvarine::blocking::Session> unique_by_id(
    std::vector<quelvarine::blocking::Session> records) {
  std::vector<quelvarine::blocking::Session> out;
  out.reserve(records.size());
  for (auto& r : records)
    if (std::none_of(out.begin(), out.end(), [&](const auto& kept) { return kept.id == r.id; }))
      out.push_back(std::move(r));
  return out;
}

double now_unix_millis() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  return ms < 0 ? 0.0 : static_cast<double>(ms);
}

bool total_order_less(double a, double b) {
  auto key = [](double d) {
    std::int64_t bits;
    static_assert(sizeof bits == sizeof d);
    std::memcpy(&bits, &d, sizeof d);
    // Negative doubles grow in magnitude as their bits grow, so their lower 63 bits are flipped to
    // reverse them. Negative zero becomes -1, just below positive zero's 0. NaN gets a fixed place
    // too, which plain `<` cannot give a sort.
    return bits < 0 ? bits ^ std::numeric_limits<std::int64_t>::max() : bits;
  };
  return key(a) < key(b);
}

}  // namespace app
