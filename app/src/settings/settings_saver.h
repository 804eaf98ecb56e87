#pragma once
// The one writer of settings.json after start-up: a thread that writes the newest of the copies
// waiting for it, so a burst of changes costs one write.
#include <filesystem>
#include <optional>

#include "app/src/files/latest_saver.h"
#include "app/src/settings/settings_file.h"

namespace app {

// Quitting waits on it (`wait_written`) so the last change reaches the file before the process
// ends.
using SettingsSender = LatestSender<SettingsFile>;

// One save of the saver: a failure is one line on standard error.
void save_settings_or_report(const SettingsFile& file, const std::filesystem::path& path);

// Starts the settings_saver thread (detached; it runs to the end of the process). Without a path
// it takes the copies and writes nothing.
SettingsSender spawn_settings_saver(std::optional<std::filesystem::path> path);

}  // namespace app
