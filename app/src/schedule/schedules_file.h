#pragma once
// The person's scheduled prompts in `schedules.json` in the data folder: read once at start-up,
// written whole (pretty-printed) by the saver thread: a temporary file of its own reaches the disk
// and is renamed over the file, one writer at a time, two copies of the application included.
#include "app/src/model/schedule_records.h"
#include "app/src/model/schedule_value.h"
#include "json/src/value.h"

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace app {

std::string schedules_text(const std::vector<Schedule>& list);
// None when any schedule is malformed: one bad schedule makes the whole text unreadable.
std::optional<std::vector<Schedule>> parse_schedules_text(std::string_view text);

std::optional<std::filesystem::path> schedules_file_path();

// The largest schedules file read; a bigger one is no file the application wrote.
inline constexpr std::size_t kSchedulesFileMaxBytes = 16 << 20;

struct SchedulesRead {
  std::vector<Schedule> list;
  // False when what could not be read could not be kept aside either: saving would replace it.
  bool savable = true;
};
// A missing, unreadable or malformed file reads as an empty list; so does one holding a cron line
// that never runs. Only a regular file is read (a FIFO or a device in its place is refused
// without waiting), up to `kSchedulesFileMaxBytes`. One that existed but did not read is first
// kept as "schedules.json.bad" (replacing an older copy): a copy of the bytes read, or the file
// itself moved aside when it could not be read at all; standard error says so.
SchedulesRead read_schedules_file(const std::filesystem::path& path);
std::expected<void, std::error_code> save_schedules_file(const std::vector<Schedule>& list,
                                                         const std::filesystem::path& path);

}  // namespace app
