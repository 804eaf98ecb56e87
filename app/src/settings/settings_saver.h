#pragma once
// The one writer of settings.json after start-up: a thread that writes the newest of the copies
// waiting for it, so a burst of changes costs one write.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/src/settings/settings_file.h"

namespace app {

struct SaverQueue;

// The sending end of the saver's channel; copies share it. A send after the thread is gone is
// dropped; the thread ends once every sender is gone and nothing waits.
class SettingsSender {
 public:
  explicit SettingsSender(std::shared_ptr<SaverQueue> queue);
  SettingsSender(const SettingsSender& other);
  SettingsSender& operator=(const SettingsSender& other);
  SettingsSender(SettingsSender&&) noexcept = default;
  SettingsSender& operator=(SettingsSender&&) noexcept = default;
  ~SettingsSender();

  void send(SettingsFile file) const;
  // Waits at most `limit` until the saver has written every copy sent so far; true when it has.
  // Quitting calls it so the last change reaches the file before the process ends.
  bool wait_written(std::chrono::milliseconds limit) const;

 private:
  void release();
  std::shared_ptr<SaverQueue> queue_;
};

// One save of the saver: a failure is one line on standard error.
void save_settings_or_report(const SettingsFile& file, const std::filesystem::path& path);

// Starts the settings_saver thread (detached; it runs to the end of the process). Without a path
// it takes the copies and writes nothing.
SettingsSender spawn_settings_saver(std::optional<std::filesystem::path> path);

}  // namespace app
