/*
 * Turns the list of schedules into JSON text and back, and loads and saves that text as a file.
 * Loading passes the bytes through read_schedules_text, which checks them as a whole, then through
 * read_schedule and read_member, which fill one Schedule per item. Stored run times are read as
 * UTC, while `at` is checked as local time.
 */
#include "app/src/schedule/schedules_file.h"

#include "app/src/files/indented_json.h"
#include "app/src/files/whole_file.h"
#include "app/src/model/schedule_value.h"
#include "app/src/schedule/cron_field.h"
#include "app/src/schedule/schedule_time.h"
#include "app/src/settings/settings_file.h"
#include "json/src/reader.h"
#include "platform/src/utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <variant>

namespace app {

namespace {

// A run time: null is none, a text that is no time is none too; any other type is an error.
bool read_time(const json::Value& v, std::optional<std::int64_t>& out) {
  // Both kinds of none leave `out` as the caller set it, so it has to start out empty.
  if (v.is_null()) return true;
  if (!v.is_string()) return false;
  if (auto t = parse_schedule_time(v.as_string(), true)) out = *t;
  return true;
}

bool read_text(const json::Value& v, std::string& out) {
  if (!v.is_string()) return false;
  out = v.as_string();
  return true;
}

// A key's position here is also its case number in read_member and its place in a schedule written
// as an array, so reordering the keys changes how such arrays are read.
constexpr std::array<std::string_view, 6> kKeys = {"id",      "at",      "prompt",
                                                   "project", "lastRun", "nextRun"};

bool read_member(Schedule& s, std::size_t index, const json::Value& v) {
  switch (index) {
    case 0: return read_text(v, s.id);
    case 1: return read_text(v, s.at);
    case 2: return read_text(v, s.prompt);
    case 3: return read_text(v, s.project);
    case 4: return read_time(v, s.last_run);
    default: return read_time(v, s.next_run);
  }
}

std::optional<Schedule> read_schedule(const json::Value& v) {
  Schedule s;
  std::array<bool, 6> seen{};
  if (v.is_array()) {
    const json::Array& items = v.as_array();
    // The shortest array is id, at and prompt; a fourth to sixth item adds project, last run and
    // next run, and a seventh refuses it.
    if (items.size() < 3 || items.size() > kKeys.size()) return std::nullopt;
    for (std::size_t i = 0; i < items.size(); ++i)
      if (!read_member(s, i, items[i])) return std::nullopt;
    return s;
  }
  if (!v.is_object()) return std::nullopt;
  for (const auto& [key, member] : v.as_object().entries()) {
    const auto at = std::find(kKeys.begin(), kKeys.end(), key);
    // A key outside kKeys is passed over and not kept; it does not refuse the schedule.
    if (at == kKeys.end()) continue;
    const auto index = static_cast<std::size_t>(at - kKeys.begin());
    // The flag is tested before the read, so a second "at" refuses the schedule instead of
    // replacing the first.
    if (seen[index] || !read_member(s, index, member)) return std::nullopt;
    seen[index] = true;
  }
  // Presence is what counts: an empty text passes for id, at and prompt, and the other three keys
  // may be missing.
  if (!seen[0] || !seen[1] || !seen[2]) return std::nullopt;
  return s;
}

// The list, or why the text is none: one bad schedule makes the whole text unreadable.
std::expected<std::vector<Schedule>, std::string> read_schedules_text(std::string_view text) {
  const std::string not_a_list = "not a list of schedules";
  if (!platform::is_valid_utf8(text)) return std::unexpected(not_a_list);
  json::Reader reader(text);
  // Repeated keys stay apart, so that a schedule naming a key twice is seen as malformed.
  auto value = reader.read_buffered_value();
  if (!value || !reader.finish() || !value->is_array()) return std::unexpected(not_a_list);
  std::vector<Schedule> list;
  list.reserve(value->as_array().size());
  for (const json::Value& item : value->as_array()) {
    auto s = read_schedule(item);
    if (!s) return std::unexpected(not_a_list);
    // Refused as it is when typed: a line that never runs would only be searched in vain.
    if (auto when = parse_cron_expression(s->at, false);
        when && std::holds_alternative<CronFields>(*when) &&
        cron_never_runs(std::get<CronFields>(*when)))
      return std::unexpected(fmt::format("the cron line \"{}\" never runs", s->at));
    // An `at` that does not parse at all also arrives here and is kept; the check above stops only
    // a parsed cron line such as "0 0 31 2 *".
    list.push_back(std::move(*s));
  }
  return list;
}

}  // namespace

std::string schedules_text(const std::vector<Schedule>& list) {
  json::Array items;
  items.reserve(list.size());
  for (const Schedule& s : list) items.push_back(schedule_to_value(s));
  return indented_json(json::Value(std::move(items)));
}

std::optional<std::vector<Schedule>> parse_schedules_text(std::string_view text) {
  auto list = read_schedules_text(text);
  if (!list) return std::nullopt;
  return std::move(*list);
}

std::optional<std::filesystem::path> schedules_file_path() {
  auto dir = app_data_dir();
  if (!dir) return std::nullopt;
  return *dir / "schedules.json";
}

SchedulesRead read_schedules_file(const std::filesystem::path& path) {
  auto text = platform::read_regular_file(path, kSchedulesFileMaxBytes);
  if (!text) {
    // A missing file leaves nothing to keep aside, so the list is empty and `savable` stays true.
    if (no_such_file(text.error())) return {};
    return {{}, keep_aside_and_say("schedules", path, std::nullopt, text.error().to_string())};
  }
  auto list = read_schedules_text(*text);
  if (!list) return {{}, keep_aside_and_say("schedules", path, *text, list.error())};
  return {std::move(*list)};
}

std::expected<void, std::error_code> save_schedules_file(const std::vector<Schedule>& list,
                                                         const std::filesystem::path& path) {
  return save_file_whole(path, schedules_text(list));
}

}  // namespace app
