#include "app/src/media/picture_decoder_thread.h"

#include <pthread.h>

#include <system_error>
#include <thread>

namespace app {

bool PictureJobQueue::send(PictureJob job) {
  {
    std::lock_guard lock(mutex_);
    if (ended_ || closed_) return false;
    jobs_.push_back(std::move(job));
  }
  ready_.notify_one();
  return true;
}

void PictureJobQueue::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    jobs_.clear();
  }
  ready_.notify_all();
}

std::optional<PictureJob> PictureJobQueue::receive() {
  std::unique_lock lock(mutex_);
  ready_.wait(lock, [&] { return closed_ || !jobs_.empty(); });
  if (closed_) return std::nullopt;
  PictureJob job = std::move(jobs_.front());
  jobs_.pop_front();
  return job;
}

void PictureJobQueue::mark_ended() {
  std::lock_guard lock(mutex_);
  ended_ = true;
  jobs_.clear();
}

void run_picture_job(PictureJob job) {
  PictureDecodeResult result;
  result.size = job.size;
  if (job.picture) {
    result.key = job.picture->number;
    result.picture = decode_picture(job.picture->bytes, job.size);
  }
  if (job.notifier) job.notifier(std::move(result));
}

std::expected<std::shared_ptr<PictureJobQueue>, std::string> start_picture_decoder() {
  auto queue = std::make_shared<PictureJobQueue>();
  try {
    std::thread([queue] {
      pthread_setname_np(pthread_self(), "pictures");
      while (auto job = queue->receive()) run_picture_job(std::move(*job));
      queue->mark_ended();
    }).detach();
  } catch (const std::system_error& e) { return std::unexpected(std::string(e.what())); }
  return queue;
}

}  // namespace app
