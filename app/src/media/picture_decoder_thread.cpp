/*
 * Runs picture decodes on one detached thread, fed by a queue that the thread and the caller own
 * together, so neither depends on the other's lifetime.
 */
#include "app/src/media/picture_decoder_thread.h"

#include <pthread.h>

#include <system_error>
#include <thread>

namespace app {

void run_picture_job(PictureJob job) {
  PictureDecodeResult result;
  result.size = job.size;
  // A job without a picture still calls its notifier, with key 0 and no picture.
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
      // Reached once receive yields no further job.
      queue->abandon();
    }).detach();
  } catch (const std::system_error& e) { return std::unexpected(std::string(e.what())); }
  return queue;
}

}  // namespace app
