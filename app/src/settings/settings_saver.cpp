#include "app/src/settings/settings_saver.h"

#include <pthread.h>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

namespace app {

struct SaverQueue {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<SettingsFile> waiting;
  std::size_t senders = 0;
  bool writing = false;
  std::condition_variable written;
};

SettingsSender::SettingsSender(std::shared_ptr<SaverQueue> queue) : queue_(std::move(queue)) {
  std::lock_guard lock(queue_->mutex);
  ++queue_->senders;
}

SettingsSender::SettingsSender(const SettingsSender& other) : SettingsSender(other.queue_) {}

SettingsSender& SettingsSender::operator=(const SettingsSender& other) {
  if (this != &other) {
    SettingsSender copy(other);
    release();
    queue_ = std::move(copy.queue_);
  }
  return *this;
}

SettingsSender::~SettingsSender() { release(); }

void SettingsSender::release() {
  if (!queue_) return;
  {
    std::lock_guard lock(queue_->mutex);
    --queue_->senders;
  }
  queue_->ready.notify_all();
  queue_.reset();
}

void SettingsSender::send(SettingsFile file) const {
  if (!queue_) return;
  {
    std::lock_guard lock(queue_->mutex);
    queue_->waiting.push_back(std::move(file));
  }
  queue_->ready.notify_all();
}

bool SettingsSender::wait_written(std::chrono::milliseconds limit) const {
  if (!queue_) return true;
  std::unique_lock lock(queue_->mutex);
  return queue_->written.wait_for(lock, limit,
                                  [&] { return queue_->waiting.empty() && !queue_->writing; });
}

void save_settings_or_report(const SettingsFile& file, const std::filesystem::path& path) {
  if (auto saved = save_settings_file(file, path); !saved)
    std::fprintf(stderr, "settings: cannot save %s: %s\n", path.c_str(),
                 saved.error().message().c_str());
}

namespace {

void run_saver(std::shared_ptr<SaverQueue> queue, std::optional<std::filesystem::path> path) {
  pthread_setname_np(pthread_self(), "settings_saver");
  for (;;) {
    SettingsFile newest;
    {
      std::unique_lock lock(queue->mutex);
      queue->ready.wait(lock, [&] { return !queue->waiting.empty() || queue->senders == 0; });
      if (queue->waiting.empty()) return;
      // Older copies still waiting are out of date; only the newest is written.
      newest = std::move(queue->waiting.back());
      queue->waiting.clear();
      queue->writing = true;
    }
    if (path) save_settings_or_report(newest, *path);
    {
      std::lock_guard lock(queue->mutex);
      queue->writing = false;
    }
    queue->written.notify_all();
  }
}

}  // namespace

SettingsSender spawn_settings_saver(std::optional<std::filesystem::path> path) {
  auto queue = std::make_shared<SaverQueue>();
  SettingsSender sender(queue);
  std::thread(run_saver, std::move(queue), std::move(path)).detach();
  return sender;
}

}  // namespace app
