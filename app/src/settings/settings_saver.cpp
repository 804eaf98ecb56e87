/*
 * Saves each copy the saver thread takes and reports failures; the lambda holds its own copy of
 * the path because it outlives the call that starts the thread.
 */
#include "app/src/settings/settings_saver.h"

#include <cstdio>

namespace app {

void save_settings_or_report(const SettingsFile& file, const std::filesystem::path& path) {
  if (auto saved = save_settings_file(file, path); !saved)
    std::fprintf(stderr, "settings: cannot save %s: %s\n", path.c_str(),
                 saved.error().message().c_str());
}

SettingsSender spawn_settings_saver(std::optional<std::filesystem::path> path) {
  return spawn_latest_saver<SettingsFile>("settings_saver", [path](const SettingsFile& file) {
    if (path) save_settings_or_report(file, *path);
  });
}

}  // namespace app
